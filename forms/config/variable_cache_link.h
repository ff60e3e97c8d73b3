// The engine's variable cache as configuration access, callbacks, the form browser and saving use it.
#pragma once

#include "engine/variables/variable_cache.h"
#include "forms/config/variable_cache_access.h"

class VariableCacheLink final : public VariableCacheAccess {
 public:
  explicit VariableCacheLink(VariableCache& cache) : cache_(cache) {}

  Status VarCacheGetValue(VariableIndex index, uint32_t offset, MutableBytes out) override {
    return cache_.VarCacheGetValue(index, offset, out);
  }
  Status VarCacheSetValue(VariableIndex index, uint32_t offset, Bytes value) override {
    return cache_.VarCacheSetValue(index, offset, value);
  }
  Status VarCacheWrite(VariableIndex index, uint32_t offset, Bytes value) override {
    VarCacheArray* current = cache_.VarCache();
    if (!current) return EFI_NOT_READY;
    return cache_.VarCacheAccess(kCacheWrite, *current, index, offset, value);
  }
  Result<PoolBuffer> VarCacheGetCopy(VariableIndex index) override { return cache_.VarCacheGetCopy(index); }
  void VarCacheReplace(VariableIndex index, PoolBuffer value) override {
    VarCacheArray* current = cache_.VarCache();
    if (current && index < current->size()) (*current)[index] = std::move(value);
  }
  Result<PoolBuffer> VarReadByIndex(VariableIndex index) override { return cache_.VarReadByIndex(index); }
  Status VarWriteByIndex(VariableIndex index, Bytes value) override { return cache_.VarWriteByIndex(index, value); }
  bool VarCacheExists() const override { return cache_.VarCache() != nullptr; }
  Status VarCacheBuild() override { return cache_.VarCacheBuild(nullptr); }
  void VarStoredFree() override { cache_.VarStoredFree(); }

 private:
  VariableCache& cache_;
};
