// What the variable cache needs of the boot and driver options: which options are switched off, the marker that
// stands for them in the cached BootOrder, DriverOrder and LegacyDevOrder, and the rule that turns the value of one
// order row into the new image of the whole variable.
#pragma once

#include "uefi/pool.h"

enum class OrderKind { Boot, Driver };

class OrderOptions {
 public:
  virtual ~OrderOptions() = default;

  virtual size_t OptionCount(OrderKind kind) const = 0;
  // True for an option that exists and is neither active nor hidden.
  virtual bool OptionSwitchedOff(OrderKind kind, uint16_t number) const = 0;
  virtual uint16_t OrderDisabledMarker(OrderKind kind) const = 0;

  // Each takes the cached image of the variable, the offset of the row that changed and its new value, and gives
  // the new image of the whole variable.
  virtual Result<PoolBuffer> BootOrderApplyValue(Bytes cached, uint32_t offset, Bytes value) = 0;
  virtual Result<PoolBuffer> DriverOrderApplyValue(Bytes cached, uint32_t offset, Bytes value) = 0;
  virtual Result<PoolBuffer> LegacyDevOrderApplyValue(Bytes cached, uint32_t offset, Bytes value) = 0;
};
