#include "forms/text/all_languages_string.h"

#include "engine/engine_strings.h"

std::vector<std::string> HiiPackageLanguages(const HiiServices& hii, HiiHandle handle) {
  if (!hii.strings) return {};
  size_t size = 0;
  if (hii.strings->GetLanguages(hii.strings, handle, nullptr, &size) != EFI_BUFFER_TOO_SMALL || size == 0) return {};
  std::string list(size, '\0');
  if (Failed(hii.strings->GetLanguages(hii.strings, handle, list.data(), &size))) return {};
  list.resize(list.find('\0') == std::string::npos ? list.size() : list.find('\0'));
  std::vector<std::string> languages;
  for (size_t start = 0; start <= list.size();) {
    const size_t end = std::min(list.find(';', start), list.size());
    if (end > start) languages.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return languages;
}

StringId HiiNewStringAllLanguages(const HiiServices& hii, HiiHandle handle, StringView text) {
  const std::vector<std::string> languages = HiiPackageLanguages(hii, handle);
  if (languages.empty()) return EngineStrings::kInvalidStringId;
  const String terminated(text);
  const auto add = [&](const std::string& language, StringId& id) {
    return Succeeded(
        hii.strings->NewString(hii.strings, handle, &id, language.c_str(), nullptr, terminated.c_str(), nullptr));
  };
  StringId first = 0;
  if (!add(languages[0], first)) return EngineStrings::kInvalidStringId;

  StringId id = first;
  size_t producer = 0;  // the language whose NewString made `id`
  for (size_t index = 0; index < languages.size(); ++index) {
    if (index == producer) continue;
    if (Succeeded(
            hii.strings->SetString(hii.strings, handle, id, languages[index].c_str(), terminated.c_str(), nullptr))) {
      continue;
    }
    StringId own = 0;
    if (!add(languages[index], own)) return first;
    // Every language now takes the id that this one produced, its own included; the walk starts again.
    id = own;
    producer = index;
    index = static_cast<size_t>(-1);
  }
  return id;
}
