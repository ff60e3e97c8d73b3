// What configuration access, callbacks, the form browser and saving need of the variable cache: the current value
// of every engine variable, its stored value, and the default arrays.
#pragma once

#include <vector>

#include "forms/setup_data.h"

class VariableCacheAccess {
 public:
  virtual ~VariableCacheAccess() = default;

  // A range of the current value, zero-filled where the entry ends; index 1 reads as the language's list position.
  virtual Status GetValue(VariableIndex index, uint32_t offset, MutableBytes out) = 0;
  // Writes a range as a control does: converted by index, and with the value-changed hook.
  virtual Status SetValue(VariableIndex index, uint32_t offset, Bytes value) = 0;
  // Writes a range as it stands, growing the entry, without conversion or hook.
  virtual Status WriteRaw(VariableIndex index, uint32_t offset, Bytes value) = 0;

  // A copy of the whole current entry; empty when it has no value.
  virtual std::vector<uint8_t> Entry(VariableIndex index) = 0;
  // Replaces the whole current entry.
  virtual void ReplaceEntry(VariableIndex index, std::vector<uint8_t> value) = 0;

  // The value in storage, read again; empty when there is none.
  virtual std::vector<uint8_t> ReadStored(VariableIndex index) = 0;
  // Writes a whole value to storage (a record that is never written is left alone) and reads it back into the
  // cache. The write's failure is returned.
  virtual Status WriteStored(VariableIndex index, Bytes value) = 0;

  // Whether there is a cache; drops it and builds it again from storage.
  virtual bool Exists() const = 0;
  virtual Status Rebuild() = 0;
  // Frees the copy of the stored values, so that storage is read again.
  virtual void StoredValuesFree() = 0;
};
