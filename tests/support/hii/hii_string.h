// The host's HII String protocol over the string packages of the host's HII Database.
#pragma once

#include "tests/support/hii/hii_database.h"
#include "uefi/hii_string.h"

class HostHiiString {
 public:
  explicit HostHiiString(HostHiiDatabase& database);
  HostHiiString(const HostHiiString&) = delete;

  HiiStringProtocol* protocol() { return &interface_; }

  // The text of a string in exactly that language: EFI_INVALID_LANGUAGE when only other languages have it.
  Result<String> Get(HiiHandle handle, std::string_view language, StringId id);

 private:
  struct Interface : HiiStringProtocol {
    HostHiiString* owner;
  };

  static HostHiiString& Of(const HiiStringProtocol* self) { return *static_cast<const Interface*>(self)->owner; }

  static Status EFIAPI NewString(const HiiStringProtocol* self, HiiHandle handle, StringId* id, const char* language,
                                 const char16_t* languageName, const char16_t* text, const FontInfo* font);
  static Status EFIAPI GetString(const HiiStringProtocol* self, const char* language, HiiHandle handle, StringId id,
                                 char16_t* text, size_t* size, FontInfo** font);
  static Status EFIAPI SetString(const HiiStringProtocol* self, HiiHandle handle, StringId id, const char* language,
                                 const char16_t* text, const FontInfo* font);
  static Status EFIAPI GetLanguages(const HiiStringProtocol* self, HiiHandle handle, char* languages, size_t* size);
  static Status EFIAPI GetSecondaryLanguages(const HiiStringProtocol* self, HiiHandle handle, const char* primary,
                                             char* secondary, size_t* size);

  Interface interface_;
  HostHiiDatabase& database_;
};
