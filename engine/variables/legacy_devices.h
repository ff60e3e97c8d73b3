// What the default legacy device order needs of legacy boot: whether the BBS table can be had at all, and whether
// the device of a BBS entry sits on USB.
#pragma once

#include "uefi/base.h"

class LegacyDevices {
 public:
  virtual ~LegacyDevices() = default;

  virtual bool BbsTableAvailable() const = 0;
  virtual bool IsUsbDevice(uint16_t bbsIndex) const = 0;
};
