// The board firmware's own protocols that the setup calls at fixed points of booting and entering setup. Only the
// functions that the setup calls are named; the others are the platform's business and stay opaque.
#pragma once

#include "uefi/guid.h"
#include "uefi/status.h"

// Which OS boot manager the platform wants started before an EFI boot: `wanted` is 1 when it wants one, `name` the
// folder under EFI\ that holds it, terminated.
inline constexpr size_t kOsBootManagerNameLength = 64;
struct OsBootManagerRecord {
  uint8_t wanted;
  char16_t name[kOsBootManagerNameLength];
};

// Told before setup opens; also says whether, and which, OS boot manager to start before an EFI boot.
struct OsBootPolicyProtocol {
  static constexpr Guid kGuid = "473A2909-ED0E-4A61-8792-DC3383C8C01A"_guid;
  void* reserved;
  void(EFIAPI* SetupEnterNotify)();
  Boolean(EFIAPI* BootManagerWanted)();
  void(EFIAPI* BootManagerRecordFill)(OsBootManagerRecord* record);
};

// Asked after the POST hot keys have been read.
struct PlatformKeyCheckProtocol {
  static constexpr Guid kGuid = "C7D5F90C-142D-4378-9CEA-50999C883913"_guid;
  void* reserved;
  Status(EFIAPI* KeyCheck)(PlatformKeyCheckProtocol* self, uint64_t argument);
};

// Told just before an EFI boot option starts and after it returns.
struct PlatformBootProtocol {
  static constexpr Guid kGuid = "A33319B5-8EE1-45E0-8C9F-809F5B0902CC"_guid;
  void(EFIAPI* BeforeBoot)();
  void(EFIAPI* AfterBoot)();
};

// The platform's fast path: its first member boots the first option of BootOrder by itself.
struct FastBootProtocol {
  static constexpr Guid kGuid = "30CB7768-ECDE-445A-BAAC-665445095522"_guid;
  Status(EFIAPI* Boot)();
};
