// The firmware-backed texts of the parser: device path texts of package lists' drivers, and the string helpers.
#include <gtest/gtest.h>

#include "forms/parser/hii_device_path_texts.h"
#include "forms/parser/hii_strings.h"
#include "tests/host/support/hii/hii_fixtures.h"
#include "tests/support/hii/host_hii.h"
#include "uefi/device_path.h"
#include "uefi/handles.h"

namespace {

constexpr StringId kShort = 1;
constexpr StringId kLines = 2;
constexpr StringId kWide = 3;

std::vector<uint8_t> Strings(std::initializer_list<StringView> texts) {
  ByteWriter blocks;
  for (const StringView text : texts) blocks.U8(hii_fixture::kStringUcs2).Utf16String(text);
  return blocks.Take();
}

// Names a path by its first node's type and subtype and the path's length, so that a test can tell paths apart.
char16_t* EFIAPI NodeText(const DevicePath*, Boolean, Boolean) { return nullptr; }
char16_t* EFIAPI PathText(const DevicePath* path, Boolean, Boolean) {
  const String text = u"Node(" + String(1, char16_t(u'0' + Raw(path->kind.type))) + u"," +
                      String(1, char16_t(u'0' + path->kind.subtype)) + u")";
  void* copy = nullptr;
  if (Failed(gBoot->AllocatePool(MemoryType::BootServicesData, (text.size() + 1) * sizeof(char16_t), &copy))) {
    return nullptr;
  }
  std::copy(text.c_str(), text.c_str() + text.size() + 1, static_cast<char16_t*>(copy));
  return static_cast<char16_t*>(copy);
}

class HiiTextsTest : public testing::Test {
 protected:
  HiiTextsTest() {
    HiiServicesFind(services_);
    const std::vector<uint8_t> list = hii_fixture::PackageList(
        hii_fixture::kListGuid,
        {hii_fixture::StringsPackage("en-US", Strings({u"Boot", u"One\r\nThree\r\nTwo", u"\u4E2D\u6587"})),
         hii_fixture::StringsPackage("fr-FR", Strings({u"Amorcer"}))});
    path_.Append(path_node::kPci, std::vector<uint8_t>{0, 2});
    EXPECT_EQ(gBoot->InstallProtocolInterface(&driver_, &DevicePath::kGuid, InterfaceType::Native,
                                              const_cast<DevicePath*>(path_.get())),
              EFI_SUCCESS);
    EXPECT_EQ(services_.database->NewPackageList(services_.database, hii_fixture::AsList(list), driver_, &handle_),
              EFI_SUCCESS);
    EXPECT_EQ(services_.database->NewPackageList(services_.database, hii_fixture::AsList(list), nullptr, &orphan_),
              EFI_SUCCESS);
  }

  HostFirmware firmware_;
  HiiServices services_;
  OwnedDevicePath path_;
  Handle driver_ = nullptr;
  HiiHandle handle_ = nullptr;
  HiiHandle orphan_ = nullptr;
  EngineStrings strings_{services_, handle_};
  HiiStrings helpers_{strings_, services_};
  HiiDevicePathTexts paths_{services_, strings_};
};

TEST_F(HiiTextsTest, DevicePathTextIsThatOfTheDriverWhoseListItIs) {
  EXPECT_EQ(paths_.DevicePathTextOfHandle(handle_), u"") << "no Device Path To Text protocol yet";
  DevicePathToTextProtocol toText{NodeText, PathText};
  const Result<InstalledProtocol> installed = InstalledProtocol::Install(toText);
  ASSERT_TRUE(installed);
  EXPECT_EQ(paths_.DevicePathTextOfHandle(handle_), u"Node(1,1)");
  EXPECT_EQ(paths_.DevicePathTextOfHandle(orphan_), u"") << "a list without a driver has no path";
  EXPECT_EQ(paths_.DevicePathTextOfHandle(nullptr), u"");
  EXPECT_EQ(paths_.StringOf(handle_, kShort), u"Boot");
  EXPECT_EQ(paths_.StringOf(handle_, 40), u"");
}

TEST_F(HiiTextsTest, ColumnsCountCellsOfTheWholeStringOrItsWidestLine) {
  EXPECT_EQ(helpers_.HiiStringColumns(handle_, kShort), 4u);
  EXPECT_EQ(helpers_.HiiStringColumns(handle_, kWide), 2u)
      << "the system font has no CJK glyphs, and each missing one counts as a space";
  EXPECT_EQ(helpers_.HiiStringColumnsMax(handle_, kLines), 5u);
  EXPECT_EQ(helpers_.HiiStringColumns(handle_, HiiStrings::kInvalidStringId), 0u);
  EXPECT_EQ(helpers_.HiiStringColumns(handle_, 40), 0u);
  EXPECT_EQ(helpers_.HiiStringColumnsMax(handle_, 40), 0u);
}

TEST_F(HiiTextsTest, UpdateSetsEveryLanguageAndCreatesAStringForIdZero) {
  EXPECT_EQ(helpers_.HiiUpdateString(handle_, kShort, u"Start"), kShort);
  EXPECT_EQ(*strings_.HiiGetStringPlatformLang(handle_, kShort, "en-US"), u"Start");
  EXPECT_EQ(*strings_.HiiGetStringPlatformLang(handle_, kShort, "fr-FR"), u"Start");

  const StringId added = helpers_.HiiUpdateString(handle_, 0, u"New");
  ASSERT_NE(added, 0);
  ASSERT_NE(added, HiiStrings::kInvalidStringId);
  EXPECT_EQ(*strings_.HiiGetStringPlatformLang(handle_, added, "en-US"), u"New");
  EXPECT_EQ(*strings_.HiiGetStringPlatformLang(handle_, added, "fr-FR"), u"New");
}

TEST_F(HiiTextsTest, GrowingReadKeepsTheCallersBuffer) {
  String buffer;
  ASSERT_EQ(helpers_.HiiGetStringGrow(handle_, kLines, buffer), EFI_SUCCESS);
  EXPECT_EQ(buffer, u"One\r\nThree\r\nTwo");
  const char16_t* room = buffer.data();
  ASSERT_EQ(helpers_.HiiGetStringGrow(handle_, kShort, buffer), EFI_SUCCESS);
  EXPECT_EQ(buffer, u"Boot");
  EXPECT_EQ(buffer.data(), room) << "a shorter string fits the room that the buffer has";
  EXPECT_EQ(helpers_.HiiGetStringGrow(handle_, 40, buffer), EFI_NOT_FOUND);
}

}  // namespace
