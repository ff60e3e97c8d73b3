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

// The older Component Name protocol: the same members, with ISO 639-2 language codes.
struct ComponentNameProtocol {
  static constexpr Guid kGuid = "107A772C-D5E1-11D4-9A46-0090273FC14D"_guid;

  Status(EFIAPI* GetDriverName)(ComponentNameProtocol* self, const char* language, const char16_t** name);
  Status(EFIAPI* GetControllerName)(ComponentNameProtocol* self, Handle controller, Handle child, const char* language,
                                    const char16_t** name);
  const char* supportedLanguages;
};
static_assert(sizeof(ComponentNameProtocol) == 24);
