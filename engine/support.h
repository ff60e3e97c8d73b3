// Small engine helpers: a variable read with its own allocation, the timer callback that raises a flag, and the
// class of a parsed form set.
#pragma once

#include "forms/setup_data.h"
#include "uefi/pool.h"

// The whole variable in a new buffer one byte longer than its value (the extra byte zero, so that a text value is
// terminated); `size` receives the value's size. Fails when the variable does not exist or cannot be read.
Result<PoolBuffer> VarGetAlloc(const char16_t* name, const Guid& vendor, uint32_t* attributes, size_t& size);

// For a timer's handler: sets the flag.
inline void TimerFlagSet(bool* flag) {
  if (flag) *flag = true;
}

struct FormSetClass {
  uint16_t classId;
  uint16_t subclass;
};

// The class and subclass of the form set whose pages carry `handle`; EFI_INVALID_PARAMETER when no parsed page
// has it, or its form-set index lies outside the form-set list.
Result<FormSetClass> FormSetGetClass(const SetupData& setup, HiiHandle handle);
