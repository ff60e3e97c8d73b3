// What a link to another driver's form needs to find its target: the device path text of the driver that
// registered a package list, and the text of a string of a package list.
#pragma once

#include "uefi/base.h"

class DevicePathTexts {
 public:
  virtual ~DevicePathTexts() = default;
  // Empty when the package list, its driver or the driver's device path is unknown.
  virtual String DevicePathTextOfHandle(HiiHandle list) = 0;
  virtual String StringOf(HiiHandle list, StringId id) = 0;
};
