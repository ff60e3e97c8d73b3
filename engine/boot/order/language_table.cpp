#include "engine/boot/order/language_table.h"

#include "forms/text/all_languages_string.h"
#include "resources/setup_strings.h"
#include "uefi/text.h"
#include "uefi/variable.h"

namespace {

constexpr Variable kPlatformLangCodes{u"PlatformLangCodes", kGlobalVariableGuid};
constexpr Variable kPlatformLang{u"PlatformLang", kGlobalVariableGuid};
constexpr char kLanguageSeparator = ';';
constexpr char kFallbackLanguage[] = "en-US";
constexpr char16_t kFallbackLanguageName[] = u"English";

// The codes of a ';'-separated list up to its first zero; a last code without ';' counts, empty ones do not.
std::vector<std::string> CodesOf(Bytes list) {
  std::vector<std::string> codes;
  std::string code;
  for (const uint8_t byte : list) {
    if (byte == 0) break;
    if (byte == kLanguageSeparator) {
      if (!code.empty()) codes.push_back(std::exchange(code, {}));
      continue;
    }
    code.push_back(static_cast<char>(byte));
  }
  if (!code.empty()) codes.push_back(std::move(code));
  return codes;
}

}  // namespace

void LanguageTable::LanguageTableBuild() {
  built_ = false;
  Load();
}

void LanguageTable::Load() const {
  if (std::exchange(built_, true)) return;
  languages_.clear();
  std::vector<std::string> codes;
  if (const Result<PoolBuffer> list = kPlatformLangCodes.Read()) {
    codes = CodesOf(*list);
  } else if (const Result<PoolBuffer> one = kPlatformLang.Read()) {
    codes = CodesOf(*one);
    if (codes.size() > 1) codes.resize(1);
  }
  if (codes.empty()) {
    languages_.push_back({kFallbackLanguage, ToUtf16(kFallbackLanguage), kFallbackLanguageName, 0});
    return;
  }
  for (std::string& code : codes) RecordAdd(std::move(code));
}

void LanguageTable::RecordAdd(std::string code) const {
  LanguageRecord record{code, ToUtf16(code), {}, 0};
  const Result<String> name = strings_.HiiGetStringPlatformLang(engineHandle_, Str::LanguageName, record.code);
  record.name = name ? *name : String(record.code16);
  const StringId token = HiiNewStringAllLanguages(strings_.hii(), engineHandle_, record.name);
  record.token = token == EngineStrings::kInvalidStringId ? 0 : token;
  languages_.push_back(std::move(record));
}

std::vector<LanguageRecord>& LanguageTable::Languages() const {
  Load();
  return languages_;
}

std::string_view LanguageTable::LanguageCode(size_t position) const {
  const std::vector<LanguageRecord>& languages = Languages();
  return position < languages.size() ? std::string_view(languages[position].code) : std::string_view();
}
