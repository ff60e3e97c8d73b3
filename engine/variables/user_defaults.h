// The user's own defaults: the cached value of almost every engine variable packed into one blob, kept as engine
// variable 3. Restoring matches each value by index or, when the variable list has changed since, by size, vendor
// and name. The blob never carries the setup passwords: their bytes are saved as zeros and never restored.
#pragma once

#include <vector>

#include "engine/variables/variable_cache.h"

namespace user_defaults {
inline constexpr size_t kCountSize = sizeof(uint32_t);
inline constexpr size_t kNameSize = 80;  // UTF-16, zero-terminated, zero-filled
inline constexpr size_t kEntryHeaderSize = sizeof(uint32_t) + sizeof(uint16_t) + sizeof(Guid) + kNameSize;
}  // namespace user_defaults

// One entry as the blob holds it; `value` points into the blob.
struct UserDefaultsEntry {
  VariableIndex index = 0;
  Guid vendor{};
  String name;
  Bytes value;
};

// The entries that lie wholly inside the blob, up to its count: a count or a size that runs past the end ends the
// list there.
std::vector<UserDefaultsEntry> UserDefaultsParse(Bytes blob);

// Whether an index is left out of the blob.
bool UserDefaultsSkips(VariableIndex index);

class UserDefaults {
 public:
  UserDefaults(SetupData& data, VariableCache& cache, VariableHooks& hooks, SetupStateFlags& flags);

  // Packs the cache into the blob, makes it the cache entry of index 3 and stores it.
  Status UserDefaultsSave();
  // Copies the values of the blob in the cache entry of index 3 back into the cache; nothing when there is none.
  void UserDefaultsRestore();

 private:
  std::optional<VariableIndex> Target(const UserDefaultsEntry& entry) const;
  bool Matches(const UserDefaultsEntry& entry, VariableIndex index) const;

  SetupData& data_;
  VariableCache& cache_;
  VariableHooks& hooks_;
  SetupStateFlags& flags_;
};
