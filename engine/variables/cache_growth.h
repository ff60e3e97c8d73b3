// The variable cache and the defaults as the form-set parser sees them when a package list adds variables while
// setup runs.
#pragma once

#include "engine/variables/variable_defaults.h"
#include "forms/parser/variable_cache_growth.h"

class CacheGrowth final : public VariableCacheGrowth {
 public:
  CacheGrowth(VariableCache& cache, VariableDefaults& defaults) : cache_(cache), defaults_(defaults) {}

  Status CachesResize(size_t count) override { return cache_.VarCacheResize(count); }
  Status VariableLoad(VariableIndex index) override { return cache_.VarCacheLoad(index); }
  Status VariableReload(VariableIndex index) override {
    cache_.VarCacheReloadOne(index);
    return EFI_SUCCESS;
  }
  void ControlDefaultsApply(PageIndex page, size_t previousCount) override {
    defaults_.ControlDefaultsApply(page, previousCount);
  }

 private:
  VariableCache& cache_;
  VariableDefaults& defaults_;
};
