#include "engine/engine_strings.h"

#include <gtest/gtest.h>

#include "tests/host/support/hii/hii_fixtures.h"
#include "tests/support/hii/host_hii.h"
#include "uefi/variable.h"

namespace {

constexpr StringId kBothLanguages = 1;
constexpr StringId kEnglishOnly = 2;

class EngineStringsTest : public testing::Test {
 protected:
  EngineStringsTest() {
    HiiServicesFind(services_);
    const std::vector<uint8_t> list = hii_fixture::PackageList(
        hii_fixture::kListGuid,
        {hii_fixture::StringsPackage("en-US", hii_fixture::StringBlocks({u"Boot", u"Only English"})),
         hii_fixture::StringsPackage("fr-FR", hii_fixture::StringBlocks({u"Amorcer"}))});
    EXPECT_EQ(services_.database->NewPackageList(services_.database, hii_fixture::AsList(list), nullptr, &handle_),
              EFI_SUCCESS);
  }

  void PlatformLang(std::string_view code) {
    const Variable platformLang{u"PlatformLang", kGlobalVariableGuid};
    ASSERT_EQ(platformLang.Write(kVariableNvBootRuntime, BytesOfElements(code)), EFI_SUCCESS);
  }

  HostFirmware firmware_;
  HiiServices services_;
  HiiHandle handle_ = nullptr;
  EngineStrings strings_{services_, handle_};
};

TEST_F(EngineStringsTest, ReadsThePlatformLanguageAndFallsBackToEnglish) {
  PlatformLang(std::string_view("fr-FR\0", 6));
  EXPECT_EQ(*strings_.HiiGetStringPlatformLang(handle_, kBothLanguages), u"Amorcer");
  EXPECT_EQ(*strings_.HiiGetStringPlatformLang(handle_, kEnglishOnly), u"Only English");
  EXPECT_EQ(*strings_.HiiGetStringPlatformLang(kEngineStrings, kBothLanguages, "en-US"), u"Boot");
  EXPECT_EQ(strings_.PlatformLanguage(), "fr-FR");
  EXPECT_FALSE(strings_.HiiGetStringPlatformLang(handle_, 9));
}

TEST_F(EngineStringsTest, KeepsTheLanguageCodeWithinItsCache) {
  // A stored value longer than the cache is not taken, and English is what remains.
  PlatformLang(std::string(EngineStrings::kPlatformLanguageCapacity + 4, 'x'));
  EXPECT_EQ(*strings_.HiiGetStringPlatformLang(handle_, kBothLanguages), u"Boot");
  EXPECT_EQ(strings_.PlatformLanguage(), "");

  EXPECT_EQ(strings_.PlatformLanguageSet(std::string(EngineStrings::kPlatformLanguageCapacity, 'y')),
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(strings_.PlatformLanguageSet("zh-cht"), EFI_SUCCESS);
  EXPECT_EQ(strings_.PlatformLanguageSet("chs"), EFI_SUCCESS);
  EXPECT_EQ(strings_.PlatformLanguage(), "chs");
}

TEST_F(EngineStringsTest, SetsAStringInTheBestMatchingLanguage) {
  EXPECT_EQ(strings_.HiiSetStringLang(handle_, kBothLanguages, "fr", u"Demarrer"), kBothLanguages);
  EXPECT_EQ(*strings_.HiiGetStringPlatformLang(handle_, kBothLanguages, "fr-FR"), u"Demarrer");
  EXPECT_EQ(*strings_.HiiGetStringPlatformLang(handle_, kBothLanguages, "en-US"), u"Boot");
  const StringId added = strings_.HiiSetStringLang(handle_, 0, "de-DE", u"New");
  ASSERT_NE(added, EngineStrings::kInvalidStringId);
  EXPECT_EQ(*strings_.HiiGetStringPlatformLang(handle_, added, "en-US"), u"New");
}

}  // namespace
