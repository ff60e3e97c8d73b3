// What the parser needs of the variable cache when the variable list changes: caches that follow the list's length,
// values read for the stores that a new package list brings, and the defaults of its controls.
#pragma once

#include "forms/setup_data.h"

class VariableCacheGrowth {
 public:
  virtual ~VariableCacheGrowth() = default;
  // The current, standard and manufacturing caches take `count` entries; new ones are empty.
  virtual Status CachesResize(size_t count) = 0;
  // Reads the variable from storage into the current cache and copies it into both default caches.
  virtual Status VariableLoad(VariableIndex index) = 0;
  // Reads one engine variable again from storage into the current cache.
  virtual Status VariableReload(VariableIndex index) = 0;
  // Applies the IFR defaults of the page's controls whose variables were added from `previousCount` on.
  virtual void ControlDefaultsApply(PageIndex page, size_t previousCount) = 0;
};
