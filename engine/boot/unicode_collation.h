// The Unicode Collation protocols, of which the option code uses the case-blind pattern match alone.
#pragma once

#include "uefi/guid.h"
#include "uefi/status.h"

struct UnicodeCollationProtocol {
  static constexpr Guid kGuid = "A4C751FC-23AE-4C3E-92E9-4964CF63F349"_guid;
  // The older protocol has the same members.
  static constexpr Guid kOlderGuid = "1D85CD7F-F43D-11D2-9A0C-0090273FC14D"_guid;

  intptr_t(EFIAPI* StriColl)(UnicodeCollationProtocol* self, const char16_t* a, const char16_t* b);
  Boolean(EFIAPI* MetaiMatch)(UnicodeCollationProtocol* self, const char16_t* text, const char16_t* pattern);
  void(EFIAPI* StrLwr)(UnicodeCollationProtocol* self, char16_t* text);
  void(EFIAPI* StrUpr)(UnicodeCollationProtocol* self, char16_t* text);
  void(EFIAPI* FatToStr)(UnicodeCollationProtocol* self, size_t size, const char* fat, char16_t* text);
  Boolean(EFIAPI* StrToFat)(UnicodeCollationProtocol* self, const char16_t* text, size_t size, char* fat);
  const char* supportedLanguages;
};
static_assert(offsetof(UnicodeCollationProtocol, supportedLanguages) == 48);
