// The compiled setup data as the driver finds it: a freeform section of its own firmware file, read through the
// Firmware Volume 2 protocol of the device that it was loaded from.
#pragma once

#include "uefi/pool.h"
#include "uefi/system_table.h"

// The data after the section's subtype GUID. The search tries section instance 0, 1, ... of the driver's file and
// skips sections of another subtype; the status of the read that found nothing more is the result.
Result<PoolBuffer> SetupDataSectionRead(Handle image);
