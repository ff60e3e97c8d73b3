#include "forms/parser/hii_strings.h"

namespace {

constexpr StringView kLineBreak = u"\r\n";
constexpr char kLanguageSeparator = ';';

size_t Columns(EngineStrings& strings, StringView text) {
  return strings.StrDisplayWidth(text) / EngineStrings::kGlyphHeight;
}

}  // namespace

size_t HiiStrings::HiiStringColumns(HiiHandle list, StringId id) {
  if (id == kInvalidStringId) return 0;
  const Result<String> text = strings_.HiiGetStringPlatformLang(list, id);
  return text ? Columns(strings_, *text) : 0;
}

size_t HiiStrings::HiiStringColumnsMax(HiiHandle list, StringId id) {
  if (id == kInvalidStringId) return 0;
  const Result<String> text = strings_.HiiGetStringPlatformLang(list, id);
  if (!text) return 0;
  size_t widest = 0;
  for (StringView rest = *text;;) {
    const size_t end = rest.find(kLineBreak);
    widest = std::max(widest, Columns(strings_, rest.substr(0, end)));
    if (end == StringView::npos) break;
    rest.remove_prefix(end + kLineBreak.size());
  }
  return widest;
}

std::vector<std::string> HiiStrings::Languages(HiiHandle list) {
  std::vector<std::string> languages;
  if (!hii_.strings) return languages;
  size_t size = 0;
  std::string all;
  Status status = hii_.strings->GetLanguages(hii_.strings, list, nullptr, &size);
  if (status == EFI_BUFFER_TOO_SMALL) {
    all.resize(size);
    status = hii_.strings->GetLanguages(hii_.strings, list, all.data(), &size);
  }
  if (Failed(status)) return languages;
  all.resize(std::min(all.size(), size));
  all.resize(std::string_view(all.c_str()).size());
  for (size_t at = 0; at < all.size();) {
    const size_t end = std::min(all.find(kLanguageSeparator, at), all.size());
    if (end > at) languages.push_back(all.substr(at, end - at));
    at = end + 1;
  }
  return languages;
}

StringId HiiStrings::HiiUpdateString(HiiHandle list, StringId id, StringView text) {
  for (const std::string& language : Languages(list)) {
    const StringId set = strings_.HiiSetStringLang(list, id, language, text);
    if (set != kInvalidStringId) id = set;
  }
  return id;
}

Status HiiStrings::HiiGetStringGrow(HiiHandle list, StringId id, String& buffer) {
  const String text = TRY(strings_.HiiGetStringPlatformLang(list, id));
  buffer.assign(text);
  return EFI_SUCCESS;
}
