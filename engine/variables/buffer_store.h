// What the variable cache needs of configuration-string storage: reading and writing a form set's buffer store
// through HII Config Routing, which reaches the store's own driver.
#pragma once

#include "forms/setup_data.h"
#include "uefi/pool.h"

class BufferStoreAccess {
 public:
  virtual ~BufferStoreAccess() = default;

  // The store's bytes from `offset` on, as many as its driver reports for `width`.
  virtual Result<PoolBuffer> HiiConfigRead(const VariableRecord& record, uint32_t offset, uint32_t width) = 0;
  // Hands the whole value to the store's driver and returns what it answered.
  virtual Status HiiConfigWrite(const VariableRecord& record, Bytes data) = 0;
};
