// The Driver Health protocol as the launcher uses it: the health of a controller, and its repair. A boot option
// whose device failed to load is repaired through it when the driver says it can be.
#pragma once

#include "uefi/device_path.h"

enum class DriverHealthStatus : uint32_t {
  Healthy = 0,
  RepairRequired = 1,
  ConfigurationRequired = 2,
  Failed = 3,
  ReconnectRequired = 4,
  RebootRequired = 5,
};

struct DriverHealthProtocol {
  static constexpr Guid kGuid = "2A534210-9280-41D8-AE79-CADA01A2B127"_guid;

  using RepairNotify = Status(EFIAPI*)(size_t value, size_t limit);

  Status(EFIAPI* GetHealthStatus)(DriverHealthProtocol* self, Handle controller, Handle child,
                                  DriverHealthStatus* status, void** messages, void** formHiiHandle);
  Status(EFIAPI* Repair)(DriverHealthProtocol* self, Handle controller, Handle child, RepairNotify notify);
};

// Repairs the device that `path` leads to, when a Driver Health instance manages it and says that it needs a
// repair; success only when the device is healthy afterwards.
Status DriverHealthRepairForPath(const OwnedDevicePath& path);
