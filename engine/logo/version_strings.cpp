#include "engine/logo/version_strings.h"

#include "protocols/post_platform.h"
#include "resources/setup_strings.h"
#include "uefi/format.h"
#include "uefi/handles.h"
#include "uefi/pool.h"

namespace {

constexpr StringId kTitleLine = Str::SetupTitleLine;  // one placeholder: the year
constexpr StringId kVersionLine = Str::VersionLine;   // four: major, minor, build, year

// What the line says when the platform has no version record. The year is the build year, 2020.
constexpr VersionStrings::Version kDefaultVersion{.major = 2, .minor = 0x17, .build = 0x1246, .year = 0x2020};
constexpr uint32_t kBuildYear = 0x2020;

// The record's fields: their offsets and lengths in its text.
struct Field {
  size_t offset;
  size_t length;
};
constexpr Field kMajor{0, 1}, kMinor{2, 2}, kBuild{5, 4}, kYear{10, 4};

// The decimal digits are read as hexadecimal ones, so that %x prints them back as they were written.
std::optional<uint32_t> HexField(std::string_view text, Field field) {
  uint32_t value = 0;
  for (const char c : text.substr(field.offset, field.length)) {
    uint32_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    value = value * 16 + digit;
  }
  return value;
}

}  // namespace

VersionStrings::Version VersionStrings::FirmwareVersion() {
  auto* protocol = LocateProtocol<FirmwareVersionProtocol>();
  if (!protocol || !protocol->GetRecord) return kDefaultVersion;
  PoolPtr<char> text;
  size_t size = 0;
  const Status status = protocol->GetRecord(kFirmwareVersionRecord, Out(text), &size);
  // A record too short for its fields is not read past its end.
  if (Failed(status) || !text || size < kFirmwareVersionTextSize) return kDefaultVersion;
  const std::string_view record(text.get(), size);
  const auto major = HexField(record, kMajor), minor = HexField(record, kMinor), build = HexField(record, kBuild),
             year = HexField(record, kYear);
  if (!major || !minor || !build || !year) return kDefaultVersion;
  return {*major, *minor, *build, *year};
}

bool VersionStrings::VersionLineBuild(std::string_view language, const Version& version) {
  const Result<String> line = strings_.HiiGetStringPlatformLang(kEngineStrings, kVersionLine, language);
  if (!line) return false;
  strings_.HiiSetStringLang(kEngineStrings, kVersionLine, language,
                            StrFormat(*line, version.major, version.minor, version.build, version.year));
  return true;
}

void VersionStrings::VersionStringsBuild() {
  const Version version = FirmwareVersion();
  for (size_t i = 0; i < languages_.LanguageCount(); ++i) {
    const std::string_view language = languages_.LanguageCode(i);
    if (!VersionLineBuild(language, version)) return;
    const Result<String> title = strings_.HiiGetStringPlatformLang(kEngineStrings, kTitleLine, language);
    if (!title) return;
    strings_.HiiSetStringLang(kEngineStrings, kTitleLine, language, StrFormat(*title, kBuildYear));
  }
}

void VersionStrings::SignOnStringsBuild() {
  const Version version = FirmwareVersion();
  for (size_t i = 0; i < languages_.LanguageCount(); ++i) {
    if (!VersionLineBuild(languages_.LanguageCode(i), version)) return;
  }
}
