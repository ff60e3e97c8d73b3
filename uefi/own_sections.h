// The sections of a driver's own firmware file: the driver finds the volume that it was loaded from on its device
// handle and its file's name in its file path.
#pragma once

#include <vector>

#include "uefi/pool.h"
#include "uefi/system_table.h"

struct OwnSection {
  Guid subtype;
  PoolBuffer body;  // The section's data after its subtype GUID.
};

// Every freeform-subtype-GUID section of the image's own file, in file order. EFI_NOT_FOUND when the image did not
// come from a volume.
Result<std::vector<OwnSection>> OwnFreeformSections(Handle image);
