// The variable cache: between loading setup and saving it, the value of every engine variable, one buffer per index
// of the setup data's variable list, beside two arrays of the same shape with the standard and manufacturing
// defaults. Controls read and write value ranges in it; saving writes whole buffers back, plain UEFI variables with
// SetVariable and form-set buffer stores through their drivers.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "engine/variables/buffer_store.h"
#include "engine/variables/order_options.h"
#include "engine/variables/post_manager_state.h"
#include "engine/variables/variable_hooks.h"
#include "forms/setup_data.h"
#include "uefi/pool.h"

// One variable's value; empty when it has none.
using VarCacheEntry = PoolBuffer;
// One entry for each engine variable index.
using VarCacheArray = std::vector<VarCacheEntry>;

// The two ways of `VariableCache::VarCacheAccess`.
struct CacheRead {};
struct CacheWrite {};
inline constexpr CacheRead kCacheRead;
inline constexpr CacheWrite kCacheWrite;

// The store whose first u16 tells setup that a save needs a reset.
inline constexpr uint16_t kResetFlagStoreId = 0xF017;

// True for a variable that is read and written by name with Get- and SetVariable.
bool VarIsPlainUefiVariable(VariableIndex index, const VariableRecord& record);

class VariableCache {
 public:
  VariableCache(SetupData& data, BufferStoreAccess& stores, PostManagerState& post, OrderOptions& orders,
                VariableHooks& hooks, SetupStateFlags& flags);
  VariableCache(const VariableCache&) = delete;

  // Null until built.
  VarCacheArray* VarCache() { return cache_ ? &*cache_ : nullptr; }
  VarCacheArray* VarCacheStd() { return standard_ ? &*standard_ : nullptr; }
  VarCacheArray* VarCacheMfg() { return manufacturing_ ? &*manufacturing_ : nullptr; }
  // The defaults unit hands over the arrays that it built.
  void DefaultsReplace(VarCacheArray standard, VarCacheArray manufacturing);

  // The variable's value in storage; EFI_NOT_FOUND when it has none, EFI_INVALID_PARAMETER past the list's end.
  Result<PoolBuffer> VarReadByIndex(VariableIndex index);
  // Writes the value to storage, then reads the entry back into the cache.
  Status VarWriteByIndex(VariableIndex index, Bytes value);

  // Reads or writes `buffer.size()` bytes at `offset` of one entry of any cache-shaped array. A read outside the
  // entry gives zeros; a write beyond it grows the entry.
  Status VarCacheAccess(CacheRead, VarCacheArray& array, VariableIndex index, uint32_t offset, MutableBytes buffer);
  Status VarCacheAccess(CacheWrite, VarCacheArray& array, VariableIndex index, uint32_t offset, Bytes value);

  // For the language variable the value is a position in the language list.
  Status VarCacheGetValue(VariableIndex index, uint32_t offset, MutableBytes out, bool useStandard = false);
  // A change by a control or another driver: converted by index, written, and announced.
  Status VarCacheSetValue(VariableIndex index, uint32_t offset, Bytes value);
  // The same conversion and write, without the language's storage write, the hook and the pending mark.
  Status VarCacheSetValueRaw(VariableIndex index, uint32_t offset, Bytes value);

  // A copy of the cached value, of `size` bytes when that is given and fits. EFI_NOT_READY without a cache,
  // EFI_NOT_FOUND for an empty entry.
  Result<PoolBuffer> VarCacheGetCopy(VariableIndex index, std::optional<size_t> size = std::nullopt);
  // The cached value when there is one, else the stored one.
  Result<PoolBuffer> VarReadCachedOrStored(VariableIndex index);
  void VarCacheReloadOne(VariableIndex index);

  // Builds the cache from storage; entries that storage leaves empty come from `source` when one is given.
  Status VarCacheBuild(const VarCacheArray* source);
  // A fresh array with copies of the stored values.
  Status VarCacheCopyStored(VarCacheArray& out);
  void VarStoredFree() { stored_.reset(); }
  // All three arrays take `count` entries; new ones are empty. EFI_NOT_READY without a cache.
  Status VarCacheResize(size_t count);
  // Reads the variable from storage into the cache and copies it into both default arrays; all three are left
  // empty when storage has no value.
  Status VarCacheLoad(VariableIndex index);
  // At setup exit: the next hand-over builds everything again.
  void VarCacheFree();

  // The reset-flag store and its index, if the list has one.
  std::optional<std::pair<VariableRecord*, VariableIndex>> VarFindResetFlagStore();

  bool changesPending() const { return changesPending_; }
  void ClearChangesPending() { changesPending_ = false; }

 private:
  Status SetValue(VariableIndex index, uint32_t offset, Bytes value, bool announce);
  Status SetLanguage(uint32_t offset, Bytes position, bool announce);
  Result<PoolBuffer> OrderImage(VariableIndex index, uint32_t offset, Bytes value);
  std::optional<size_t> CachedLanguagePosition(Bytes code) const;
  void MarkSwitchedOffOptions(VarCacheArray& array) const;
  size_t count() const { return data_.variables.size(); }

  SetupData& data_;
  BufferStoreAccess& stores_;
  PostManagerState& post_;
  OrderOptions& orders_;
  VariableHooks& hooks_;
  SetupStateFlags& flags_;

  std::optional<VarCacheArray> cache_;
  std::optional<VarCacheArray> standard_;
  std::optional<VarCacheArray> manufacturing_;
  // The values as read from storage, kept while setup runs on the same variable list.
  std::optional<VarCacheArray> stored_;
  bool changesPending_ = false;
};
