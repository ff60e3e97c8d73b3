// The Component Name 2 protocol: the names of a driver and of the controllers it manages, in the languages it lists.
// The names belong to the driver.
#pragma once

#include "uefi/guid.h"
#include "uefi/status.h"

struct ComponentName2Protocol {
  static constexpr Guid kGuid = "6A7A5CFF-E8D9-4F70-BADA-75AB3025CE14"_guid;

  Status(EFIAPI* GetDriverName)(ComponentName2Protocol* self, const char* language, const char16_t** name);
  Status(EFIAPI* GetControllerName)(ComponentName2Protocol* self, Handle controller, Handle child, const char* language,
                                    const char16_t** name);
  // Languages as RFC 4646 codes separated by ';'.
  const char* supportedLanguages;
};
static_assert(sizeof(ComponentName2Protocol) == 24);
