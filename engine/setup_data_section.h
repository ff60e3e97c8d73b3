// The compiled setup data as the driver finds it: a freeform section of its own firmware file, read through the
// Firmware Volume 2 protocol of the device that it was loaded from.
#pragma once

#include "uefi/pool.h"
#include "uefi/system_table.h"

// The data after the section's subtype GUID; EFI_NOT_FOUND when the driver's file has no such section, or the status
// of a read that failed.
Result<PoolBuffer> SetupDataSectionRead(Handle image);
