// What configuration access, callbacks, the form browser and saving need of the variable cache: the current value
// of every engine variable and its value in storage.
#pragma once

#include "forms/setup_data.h"
#include "uefi/pool.h"

class VariableCacheAccess {
 public:
  virtual ~VariableCacheAccess() = default;

  // A range of the current value, zero-filled where the entry ends; index 1 reads as the language's list position.
  virtual Status VarCacheGetValue(VariableIndex index, uint32_t offset, MutableBytes out) = 0;
  // Writes a range as a control does: converted by index, and with the value-changed hook.
  virtual Status VarCacheSetValue(VariableIndex index, uint32_t offset, Bytes value) = 0;
  // Writes a range as it stands, growing the entry, without conversion or hook.
  virtual Status VarCacheWrite(VariableIndex index, uint32_t offset, Bytes value) = 0;

  // A copy of the whole current entry. EFI_NOT_FOUND when it has no value.
  virtual Result<PoolBuffer> VarCacheGetCopy(VariableIndex index) = 0;
  // Replaces the whole current entry.
  virtual void VarCacheReplace(VariableIndex index, PoolBuffer value) = 0;

  // The value in storage, read again. EFI_NOT_FOUND when there is none.
  virtual Result<PoolBuffer> VarReadByIndex(VariableIndex index) = 0;
  // Writes a whole value to storage (a record that is never written is left alone) and reads it back into the
  // cache. The write's failure is returned.
  virtual Status VarWriteByIndex(VariableIndex index, Bytes value) = 0;

  virtual bool VarCacheExists() const = 0;
  // Drops the cache and builds it again from storage.
  virtual Status VarCacheBuild() = 0;
  // Frees the copy of the stored values, so that storage is read again.
  virtual void VarStoredFree() = 0;
};
