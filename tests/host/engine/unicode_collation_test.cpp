#include "engine/unicode_collation.h"

#include <gtest/gtest.h>

#include "tests/support/host_firmware.h"
#include "uefi/handles.h"

namespace {

// A firmware collation that answers by its own version, so that a test sees which one was found.
template <char16_t kVersion>
struct FakeCollation {
  static Boolean EFIAPI MetaiMatch(UnicodeCollationProtocol*, const char16_t* text, const char16_t* pattern) {
    return StringView(text) == StringView(pattern) || StringView(pattern) == StringView(u"*", 1);
  }
  static void EFIAPI StrUpr(UnicodeCollationProtocol*, char16_t* text) {
    for (; *text; ++text) *text = kVersion;
  }
  static void EFIAPI StrLwr(UnicodeCollationProtocol*, char16_t* text) {
    for (; *text; ++text) *text = static_cast<char16_t>(kVersion + 1);
  }

  UnicodeCollationProtocol protocol{.StriColl = nullptr,
                                    .MetaiMatch = MetaiMatch,
                                    .StrLwr = StrLwr,
                                    .StrUpr = StrUpr,
                                    .FatToStr = nullptr,
                                    .StrToFat = nullptr,
                                    .supportedLanguages = "en"};
};

class UnicodeCollationTest : public testing::Test {
 protected:
  HostFirmware firmware_;
  FakeCollation<u'1'> first_;
  FakeCollation<u'2'> second_;
};

TEST_F(UnicodeCollationTest, PrefersTheSecondVersionAndFallsBackToTheFirst) {
  EXPECT_EQ(UnicodeCollationLocate().status(), EFI_NOT_FOUND);
  FirmwareCollation none;
  String text = u"abc";
  EXPECT_EQ(none.ToUpper(text), EFI_NOT_FOUND);
  EXPECT_EQ(text, u"abc");

  auto firstVersion = InstalledProtocol::Install(UnicodeCollationProtocol::kFirstVersionGuid, &first_.protocol);
  ASSERT_TRUE(firstVersion);
  EXPECT_EQ(*UnicodeCollationLocate(), &first_.protocol);

  auto secondVersion = InstalledProtocol::Install(UnicodeCollationProtocol::kGuid, &second_.protocol);
  ASSERT_TRUE(secondVersion);
  EXPECT_EQ(*UnicodeCollationLocate(), &second_.protocol);
}

TEST_F(UnicodeCollationTest, MatchesAndMapsCaseThroughTheProtocolFoundFirst) {
  auto firstVersion = InstalledProtocol::Install(UnicodeCollationProtocol::kFirstVersionGuid, &first_.protocol);
  ASSERT_TRUE(firstVersion);
  FirmwareCollation collation;
  EXPECT_TRUE(*collation.MetaiMatch(u"Boot0001", u"*"));
  EXPECT_FALSE(*collation.MetaiMatch(u"Boot0001", u"Boot0002"));

  // The protocol found first stays in use.
  auto secondVersion = InstalledProtocol::Install(UnicodeCollationProtocol::kGuid, &second_.protocol);
  ASSERT_TRUE(secondVersion);
  String text = u"ab";
  EXPECT_EQ(collation.ToUpper(text), EFI_SUCCESS);
  EXPECT_EQ(text, u"11");
  EXPECT_EQ(collation.ToLower(text), EFI_SUCCESS);
  EXPECT_EQ(text, u"22");
}

}  // namespace
