// The fan curves that the setup publishes for other drivers of the platform: the interface is the array of the three
// fans' current curve records (processor fan, then the two chassis fans), 224 bytes each. Each load of the fan data
// publishes it on a new handle; every handle points at the same records.
#pragma once

#include <cstddef>

#include "uefi/guid.h"

struct FanCurveDataProtocol {
  static constexpr Guid kGuid = "668A01C6-3A88-4C0A-9152-A1B83FB84196"_guid;
  static constexpr size_t kFans = 3;
  static constexpr size_t kRecordSize = 224;
};
