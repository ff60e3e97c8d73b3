// What expressions need of the variable cache: the bytes of an engine variable at an offset, read and written.
#pragma once

#include "forms/setup_data.h"

class VariableValues {
 public:
  virtual ~VariableValues() = default;

  // Fills `out` from the cached value of `variable` at `offset`; fails when that range is not there.
  virtual Status GetValue(VariableIndex variable, uint32_t offset, MutableBytes out) = 0;
  virtual Status SetValue(VariableIndex variable, uint32_t offset, Bytes value) = 0;
};
