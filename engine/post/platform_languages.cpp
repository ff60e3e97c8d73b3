#include "engine/post/platform_languages.h"

#include "uefi/variable.h"

namespace {

constexpr Variable kPlatformLangCodes{u"PlatformLangCodes", kGlobalVariableGuid};
constexpr char kLanguageSeparator = ';';

}  // namespace

void PlatformLanguages::LanguageTableBuild() {
  languages_.clear();
  languagesLoaded_ = false;
  LanguagesLoad();
}

void PlatformLanguages::LanguagesLoad() const {
  if (languagesLoaded_) return;
  languagesLoaded_ = true;
  const Result<PoolBuffer> codes = kPlatformLangCodes.Read();
  if (!codes) return;
  std::string code;
  for (const uint8_t byte : Bytes(*codes)) {
    if (byte == 0) break;
    if (byte == kLanguageSeparator) {
      if (!code.empty()) languages_.push_back(std::exchange(code, {}));
      continue;
    }
    code.push_back(static_cast<char>(byte));
  }
  if (!code.empty()) languages_.push_back(code);
}

size_t PlatformLanguages::LanguageCount() const {
  LanguagesLoad();
  return languages_.size();
}

std::string_view PlatformLanguages::LanguageCode(size_t position) const {
  LanguagesLoad();
  return position < languages_.size() ? std::string_view(languages_[position]) : std::string_view();
}
