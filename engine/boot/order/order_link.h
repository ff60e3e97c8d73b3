// The order rows over the engine's variable cache. Legacy boot groups are not built on this board's firmware, so
// no group is ever selected and no BBS device has a name; the rows and the menu then see UEFI options alone.
#pragma once

#include "engine/boot/order/order_needs.h"
#include "engine/variables/variable_cache.h"

class CacheOrderRowsNeeds final : public OrderRowsNeeds {
 public:
  explicit CacheOrderRowsNeeds(VariableCache& cache) : cache_(cache) {}

  PoolBuffer CachedVariable(VariableIndex index) const override {
    Result<PoolBuffer> copy = cache_.VarCacheGetCopy(index);
    return copy ? std::move(*copy) : PoolBuffer{};
  }
  const BootOption* SelectedLegacyOption() const override { return nullptr; }
  std::optional<String> LegacyDeviceName(uint16_t) const override { return std::nullopt; }

 private:
  VariableCache& cache_;
};
