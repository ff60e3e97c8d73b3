// The Unicode Collation protocols: case-insensitive comparison and pattern matching, and case mapping, in the
// firmware's own rules. The second version differs from the first only in its GUID and its language codes.
#pragma once

#include "uefi/guid.h"
#include "uefi/status.h"

struct UnicodeCollationProtocol {
  static constexpr Guid kGuid = "A4C751FC-23AE-4C3E-92E9-4964CF63F349"_guid;
  static constexpr Guid kFirstVersionGuid = "1D85CD7F-F43D-11D2-9A0C-0090273FC14D"_guid;

  intptr_t(EFIAPI* StriColl)(UnicodeCollationProtocol* self, const char16_t* first, const char16_t* second);
  // '*' any run of characters, '?' any one, "[a-z]" a set or range; case is ignored.
  Boolean(EFIAPI* MetaiMatch)(UnicodeCollationProtocol* self, const char16_t* text, const char16_t* pattern);
  void(EFIAPI* StrLwr)(UnicodeCollationProtocol* self, char16_t* text);
  void(EFIAPI* StrUpr)(UnicodeCollationProtocol* self, char16_t* text);
  void(EFIAPI* FatToStr)(UnicodeCollationProtocol* self, size_t fatSize, const char* fat, char16_t* text);
  Boolean(EFIAPI* StrToFat)(UnicodeCollationProtocol* self, const char16_t* text, size_t fatSize, char* fat);
  const char* supportedLanguages;
};
static_assert(sizeof(UnicodeCollationProtocol) == 56);
