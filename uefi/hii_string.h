// The HII String protocol: the strings of a package list, by id and language.
#pragma once

#include "uefi/hii_package.h"
#include "uefi/status.h"

struct FontInfo;

struct HiiStringProtocol {
  static constexpr Guid kGuid = "0FD96974-23AA-4CDC-B9CB-98D17750322A"_guid;

  Status(EFIAPI* NewString)(const HiiStringProtocol* self, HiiHandle handle, StringId* id, const char* language,
                            const char16_t* languageName, const char16_t* text, const FontInfo* font);
  // `size` is in bytes, terminator included.
  Status(EFIAPI* GetString)(const HiiStringProtocol* self, const char* language, HiiHandle handle, StringId id,
                            char16_t* text, size_t* size, FontInfo** font);
  Status(EFIAPI* SetString)(const HiiStringProtocol* self, HiiHandle handle, StringId id, const char* language,
                            const char16_t* text, const FontInfo* font);
  // The languages as one ';'-separated ASCII list.
  Status(EFIAPI* GetLanguages)(const HiiStringProtocol* self, HiiHandle handle, char* languages, size_t* size);
  Status(EFIAPI* GetSecondaryLanguages)(const HiiStringProtocol* self, HiiHandle handle, const char* primary,
                                        char* secondary, size_t* size);
};
static_assert(sizeof(HiiStringProtocol) == 40);
