// What a question reference across drivers needs: the device path, as text, of the driver behind a package list.
#pragma once

#include "uefi/status.h"

class PackageListPaths {
 public:
  virtual ~PackageListPaths() = default;

  virtual Result<String> DevicePathText(HiiHandle hii) = 0;
};
