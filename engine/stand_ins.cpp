#include "engine/stand_ins.h"

#include "uefi/variable.h"

namespace {

constexpr Variable kPlatformLangCodes{u"PlatformLangCodes", kGlobalVariableGuid};
constexpr char kLanguageSeparator = ';';

// The cached image with `value` written at `offset`, grown to hold it.
Result<PoolBuffer> ImageWithValue(Bytes cached, uint32_t offset, Bytes value) {
  const size_t size = std::max(cached.size(), size_t{offset} + value.size());
  PoolBuffer image = TRY(PoolBuffer::Allocate(size));
  BytesCopy(image, cached);
  BytesCopy(MutableBytes(image).subspan(offset), value);
  return std::move(image);
}

}  // namespace

void EnginePostState::LanguagesLoad() const {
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

size_t EnginePostState::LanguageCount() const {
  LanguagesLoad();
  return languages_.size();
}

std::string_view EnginePostState::LanguageCode(size_t position) const {
  LanguagesLoad();
  return position < languages_.size() ? std::string_view(languages_[position]) : std::string_view();
}

Result<PoolBuffer> NoBootOptions::BootOrderApplyValue(Bytes cached, uint32_t offset, Bytes value) {
  return ImageWithValue(cached, offset, value);
}

Result<PoolBuffer> NoBootOptions::DriverOrderApplyValue(Bytes cached, uint32_t offset, Bytes value) {
  return ImageWithValue(cached, offset, value);
}

Result<PoolBuffer> NoBootOptions::LegacyDevOrderApplyValue(Bytes cached, uint32_t offset, Bytes value) {
  return ImageWithValue(cached, offset, value);
}

Status LatinCollation::ToLower(String& text) {
  for (char16_t& unit : text)
    if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit - u'A' + u'a');
  return EFI_SUCCESS;
}

Status LatinCollation::ToUpper(String& text) {
  for (char16_t& unit : text)
    if (unit >= u'a' && unit <= u'z') unit = static_cast<char16_t>(unit - u'a' + u'A');
  return EFI_SUCCESS;
}
