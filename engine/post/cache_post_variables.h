// The hand-over's engine variables, served by the variable cache.
#pragma once

#include "engine/post/post_needs.h"
#include "engine/variables/variable_cache.h"

class CachePostVariables final : public PostEngineVariables {
 public:
  explicit CachePostVariables(VariableCache& cache) : cache_(cache) {}

  bool VarCacheExists() override { return cache_.VarCache() != nullptr; }
  Status VarCacheBuild() override { return cache_.VarCacheBuild(nullptr); }
  Result<PoolBuffer> VarReadByIndex(uint32_t index) override { return cache_.VarReadByIndex(index); }
  Status VarWriteByIndex(uint32_t index, Bytes value) override { return cache_.VarWriteByIndex(index, value); }

 private:
  VariableCache& cache_;
};
