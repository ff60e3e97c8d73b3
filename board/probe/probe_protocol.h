// The probe's one entry point for the loader. The probe draws its screen by itself as soon as the consoles are
// there; when the machine has nothing to boot, the loader hands it the keyboard and the pointer through this.
#pragma once

#include "uefi/guid.h"
#include "uefi/status.h"

struct BoardProbeProtocol {
  static constexpr Guid kGuid = "B1D0E7A4-2C93-4F6E-8A57-E04C19B3D862"_guid;

  // Runs the guard check, then shows and logs every key and pointer change until Escape is pressed. EFI_NOT_READY
  // while the consoles have not all arrived.
  Status(EFIAPI* Run)(BoardProbeProtocol* self);
};
