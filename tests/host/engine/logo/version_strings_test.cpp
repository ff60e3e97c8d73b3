// The header's version and title lines, rewritten in every language from the firmware version record.
#include "engine/logo/version_strings.h"

#include <gtest/gtest.h>

#include "protocols/post_platform.h"
#include "tests/host/support/hii/hii_fixtures.h"
#include "tests/support/hii/host_hii.h"
#include "uefi/pool.h"

namespace {

constexpr StringId kTitle = 3, kVersion = 4;

std::vector<uint8_t> Strings(std::initializer_list<StringView> texts) {
  ByteWriter blocks;
  for (const StringView text : texts) blocks.U8(hii_fixture::kStringUcs2).Utf16String(text);
  return blocks.Take();
}

class Languages final : public PostManagerState {
 public:
  explicit Languages(std::vector<std::string> codes) : codes_(std::move(codes)) {}
  PostState CurrentPostState() const override { return PostState::StartUp; }
  size_t LanguageCount() const override { return codes_.size(); }
  std::string_view LanguageCode(size_t position) const override {
    return position < codes_.size() ? std::string_view(codes_[position]) : std::string_view();
  }

 private:
  std::vector<std::string> codes_;
};

// A version record as the platform hands it out, in pool memory.
class FakeVersion {
 public:
  explicit FakeVersion(std::string text) : installed_(*InstalledProtocol::Install(protocol_)) { Text() = text; }

 private:
  static std::string& Text() {
    static std::string text;
    return text;
  }
  static Status EFIAPI GetRecord(uint32_t kind, char** out, size_t* size) {
    if (kind != kFirmwareVersionRecord) return EFI_NOT_FOUND;
    *out = reinterpret_cast<char*>(PoolBuffer::CopyOf(BytesOfElements(Text()))->Release());
    *size = Text().size();
    return EFI_SUCCESS;
  }
  FirmwareVersionProtocol protocol_{{}, GetRecord};
  InstalledProtocol installed_;
};

class VersionStringsTest : public testing::Test {
 protected:
  VersionStringsTest() {
    HiiServicesFind(services_);
    const std::vector<uint8_t> list = hii_fixture::PackageList(
        hii_fixture::kListGuid,
        {hii_fixture::StringsPackage(
             "en-US", Strings({u"English", u"Hello", u"Kestrelon (C) %04x", u"Version %x.%02x.%04x (%04x)"})),
         hii_fixture::StringsPackage(
             "de-DE", Strings({u"Deutsch", u"Hallo", u"Kestrelon (C) %04x", u"Fassung %x.%02x.%04x (%04x)"}))});
    EXPECT_EQ(services_.database->NewPackageList(services_.database, hii_fixture::AsList(list), nullptr, &handle_),
              EFI_SUCCESS);
  }
  String Get(StringId id, std::string_view language) {
    return strings_.HiiGetStringPlatformLang(kEngineStrings, id, language).ValueOr(u"(missing)");
  }

  HostFirmware firmware_;
  HiiServices services_;
  HiiHandle handle_ = nullptr;
  EngineStrings strings_{services_, handle_};
  Languages languages_{{"en-US", "de-DE"}};
  VersionStrings version_{strings_, languages_};
};

TEST_F(VersionStringsTest, TheRecordsDigitsArePrintedAsWrittenInEveryLanguage) {
  FakeVersion record("1.04.0312.2026");
  version_.VersionStringsBuild();
  EXPECT_EQ(Get(kVersion, "en-US"), u"Version 1.04.0312 (2026)");
  EXPECT_EQ(Get(kVersion, "de-DE"), u"Fassung 1.04.0312 (2026)");
  EXPECT_EQ(Get(kTitle, "de-DE"), u"Kestrelon (C) 2020");
}

TEST_F(VersionStringsTest, WithoutAUsableRecordTheBuildsOwnVersionIsShown) {
  {
    FakeVersion shortRecord("1.04");  // too short for its fields: not read past its end
    version_.SignOnStringsBuild();
  }
  EXPECT_EQ(Get(kVersion, "en-US"), u"Version 2.17.1246 (2020)");
  EXPECT_EQ(Get(kTitle, "en-US"), u"Kestrelon (C) %04x");  // the sign-on leaves the title alone
}

}  // namespace
