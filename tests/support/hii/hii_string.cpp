#include "tests/support/hii/hii_string.h"

#include "uefi/text.h"

namespace {

StringPackage* PackageOf(HiiPackageList& list, std::string_view language) {
  for (StringPackage* package : list.StringPackages()) {
    if (EqualIgnoringCase(package->PrimaryLanguage(), language)) return package;
  }
  return nullptr;
}

// Copies a terminated text into a caller's buffer of `*size` bytes, or tells the size that it needs.
template <typename Char>
Status CopyOut(std::basic_string_view<Char> text, Char* buffer, size_t* size) {
  const size_t needed = (text.size() + 1) * sizeof(Char);
  const size_t room = *size;
  *size = needed;
  if (room < needed) return EFI_BUFFER_TOO_SMALL;
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = Char{0};
  return EFI_SUCCESS;
}

}  // namespace

HostHiiString::HostHiiString(HostHiiDatabase& database) : database_(database) {
  interface_ = {{NewString, GetString, SetString, GetLanguages, GetSecondaryLanguages}, this};
}

Result<String> HostHiiString::Get(HiiHandle handle, std::string_view language, StringId id) {
  HiiPackageList* list = database_.Find(handle);
  if (!list) return EFI_NOT_FOUND;
  if (const StringPackage* package = PackageOf(*list, language)) {
    if (const String* text = package->Find(id)) return *text;
  }
  for (const StringPackage* other : list->StringPackages()) {
    if (other->Find(id)) return EFI_INVALID_LANGUAGE;
  }
  return EFI_NOT_FOUND;
}

Status EFIAPI HostHiiString::NewString(const HiiStringProtocol* self, HiiHandle handle, StringId* id,
                                       const char* language, const char16_t* /*languageName*/, const char16_t* text,
                                       const FontInfo* /*font*/) {
  if (!id || !language || !text) return EFI_INVALID_PARAMETER;
  HiiPackageList* list = Of(self).database_.Find(handle);
  if (!list) return EFI_NOT_FOUND;

  uint32_t next = 1;
  for (const StringPackage* package : list->StringPackages()) next = std::max(next, package->NextId());
  if (next > UINT16_MAX) return EFI_OUT_OF_RESOURCES;

  if (!PackageOf(*list, language)) {
    HiiPackage added;
    added.strings = StringPackage::Empty(language);
    // As the firmware makes it: every id that the list has so far, each an empty string.
    for (uint32_t existing = 1; existing < next; ++existing) added.strings->Set(static_cast<StringId>(existing), u"");
    list->packages.push_back(std::move(added));
  }
  // Every language gets the id, so that the ids of a list stay the same in all of them; only the language asked for
  // gets the text, the others an empty string until it is set there.
  const StringPackage* own = PackageOf(*list, language);
  for (StringPackage* package : list->StringPackages()) {
    package->Set(static_cast<StringId>(next), package == own ? StringView(text) : StringView());
  }
  *id = static_cast<StringId>(next);
  return EFI_SUCCESS;
}

Status EFIAPI HostHiiString::GetString(const HiiStringProtocol* self, const char* language, HiiHandle handle,
                                       StringId id, char16_t* text, size_t* size, FontInfo** font) {
  // No string has id 0; the firmware calls asking for it a wrong parameter, not a string it lacks.
  if (id == 0 || !language || !size || (*size != 0 && !text)) return EFI_INVALID_PARAMETER;
  if (font) *font = nullptr;
  const String found = TRY(Of(self).Get(handle, language, id));
  return CopyOut(StringView(found), text, size);
}

Status EFIAPI HostHiiString::SetString(const HiiStringProtocol* self, HiiHandle handle, StringId id,
                                       const char* language, const char16_t* text, const FontInfo* /*font*/) {
  if (!language || !text) return EFI_INVALID_PARAMETER;
  HiiPackageList* list = Of(self).database_.Find(handle);
  if (!list) return EFI_NOT_FOUND;
  StringPackage* package = PackageOf(*list, language);
  if (!package || !package->Find(id)) return EFI_NOT_FOUND;
  package->Set(id, text);
  return EFI_SUCCESS;
}

Status EFIAPI HostHiiString::GetLanguages(const HiiStringProtocol* self, HiiHandle handle, char* languages,
                                          size_t* size) {
  if (!handle || !size || (*size != 0 && !languages)) return EFI_INVALID_PARAMETER;
  HiiPackageList* list = Of(self).database_.Find(handle);
  if (!list) return EFI_NOT_FOUND;
  std::string joined;
  for (const StringPackage* package : list->StringPackages()) {
    if (!joined.empty()) joined += ';';
    joined += package->PrimaryLanguage();
  }
  return CopyOut(std::string_view(joined), languages, size);
}

Status EFIAPI HostHiiString::GetSecondaryLanguages(const HiiStringProtocol* self, HiiHandle handle, const char* primary,
                                                   char* secondary, size_t* size) {
  if (!handle || !primary || !size || (*size != 0 && !secondary)) return EFI_INVALID_PARAMETER;
  HiiPackageList* list = Of(self).database_.Find(handle);
  if (!list) return EFI_NOT_FOUND;
  const StringPackage* package = PackageOf(*list, primary);
  if (!package) return EFI_INVALID_LANGUAGE;
  if (package->SecondaryLanguages().empty()) return EFI_NOT_FOUND;
  return CopyOut(package->SecondaryLanguages(), secondary, size);
}
