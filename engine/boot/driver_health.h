// The launcher's use of the Driver Health protocol: a boot option whose device failed to load is repaired through it
// when the driver says it can be.
#pragma once

#include "uefi/device_path.h"
#include "uefi/driver_health.h"

// Repairs the device that `path` leads to, when a Driver Health instance manages it and says that it needs a
// repair; success only when the device is healthy afterwards.
Status DriverHealthRepairForPath(const OwnedDevicePath& path);
