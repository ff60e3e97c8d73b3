#include "engine/variables/user_defaults.h"

#include <algorithm>

#include "engine/variables/variable_defaults.h"
#include "uefi/text.h"

namespace {

using namespace engine_variable;
using namespace user_defaults;

constexpr size_t kValueSizeLimit = UINT16_MAX;

// The bytes of an entry that hold a setting: all but the encoded passwords.
size_t FirstRestoredByte(VariableIndex index) { return index == kPasswords ? kEncodedPasswordsSize : 0; }

size_t StoredSize(const VarCacheEntry& entry) { return std::min(entry.size(), kValueSizeLimit); }

}  // namespace

bool UserDefaultsSkips(VariableIndex index) {
  // The user defaults themselves, the boot and device orders, and three of the engine's variables that hold no
  // setting of the user's.
  constexpr VariableIndex kNeverInBlob[] = {kUserDefaults, 4, kBootOrder, kLegacyDevOrder, 11, 12};
  return std::find(std::begin(kNeverInBlob), std::end(kNeverInBlob), index) != std::end(kNeverInBlob);
}

std::vector<UserDefaultsEntry> UserDefaultsParse(Bytes blob) {
  std::vector<UserDefaultsEntry> entries;
  ByteReader in(blob);
  const auto count = in.U32();
  if (!count) return entries;
  for (uint32_t i = 0; i < *count && in.Remaining() >= kEntryHeaderSize; ++i) {
    UserDefaultsEntry entry;
    entry.index = *in.U32();
    const uint16_t size = *in.U16();
    entry.vendor = *in.Read<Guid>();
    entry.name = Utf16Field(*in.Bytes(kNameSize));
    const auto value = in.Bytes(size);
    if (!value) break;
    entry.value = *value;
    entries.push_back(std::move(entry));
  }
  return entries;
}

UserDefaults::UserDefaults(SetupData& data, VariableCache& cache, VariableHooks& hooks, SetupStateFlags& flags)
    : data_(data), cache_(cache), hooks_(hooks), flags_(flags) {}

Status UserDefaults::UserDefaultsSave() {
  VarCacheArray* cache = cache_.VarCache();
  if (!cache || kUserDefaults >= cache->size()) return EFI_NOT_READY;
  const size_t count = std::min(cache->size(), data_.variables.size());

  size_t total = kCountSize;
  uint32_t entries = 0;
  for (VariableIndex index = 0; index < count; ++index) {
    if (UserDefaultsSkips(index)) continue;
    total += kEntryHeaderSize + StoredSize((*cache)[index]);
    ++entries;
  }
  PoolBuffer blob = TRY(PoolBuffer::Allocate(total));

  size_t at = 0;
  const auto put = [&](Bytes bytes) { at += BytesCopy(MutableBytes(blob).subspan(at), bytes); };
  put(BytesOf(entries));
  for (VariableIndex index = 0; index < count; ++index) {
    if (UserDefaultsSkips(index)) continue;
    const VariableRecord& record = data_.variables[index];
    const Bytes value = Bytes((*cache)[index]).first(StoredSize((*cache)[index]));
    char16_t name[kNameSize / sizeof(char16_t)] = {};
    TextCopy(name, record.name);
    put(BytesOf(index));
    put(BytesOf(static_cast<uint16_t>(value.size())));
    put(BytesOf(record.vendor));
    put(BytesOf(name));
    const size_t valueAt = at;
    put(value);
    // The passwords stay out of the blob; their place is kept, so the layout does not change.
    const size_t hidden = std::min(value.size(), FirstRestoredByte(index));
    std::fill_n(blob.begin() + valueAt, hidden, uint8_t{0});
  }

  (*cache)[kUserDefaults] = std::move(blob);
  const PoolBuffer stored = TRY(PoolBuffer::CopyOf((*cache)[kUserDefaults]));
  return cache_.VarWriteByIndex(kUserDefaults, stored);
}

bool UserDefaults::Matches(const UserDefaultsEntry& entry, VariableIndex index) const {
  const VariableRecord& record = data_.variables[index];
  return record.vendor == entry.vendor && record.name == entry.name;
}

std::optional<VariableIndex> UserDefaults::Target(const UserDefaultsEntry& entry) const {
  const VarCacheArray& cache = *cache_.VarCache();
  const size_t count = std::min(cache.size(), data_.variables.size());
  if (entry.index < count && cache[entry.index].size() == entry.value.size() && Matches(entry, entry.index)) {
    return entry.index;
  }
  for (VariableIndex index = 0; index < count; ++index) {
    if (data_.variables[index].size == entry.value.size() && Matches(entry, index)) return index;
  }
  return std::nullopt;
}

void UserDefaults::UserDefaultsRestore() {
  VarCacheArray* cache = cache_.VarCache();
  if (!cache || kUserDefaults >= cache->size() || (*cache)[kUserDefaults].empty()) return;
  // The entries point into the blob, which must stay as it is while the cache changes.
  auto blob = PoolBuffer::CopyOf((*cache)[kUserDefaults]);
  if (!blob) return;

  for (const UserDefaultsEntry& entry : UserDefaultsParse(*blob)) {
    const auto index = Target(entry);
    if (!index || UserDefaultsSkips(*index)) continue;
    VarCacheEntry& target = (*cache)[*index];
    if (target.size() < entry.value.size() && Failed(target.Resize(entry.value.size()))) continue;
    const size_t first = std::min(entry.value.size(), FirstRestoredByte(*index));
    BytesCopy(MutableBytes(target).subspan(first), entry.value.subspan(first));
  }
  hooks_.HookUserDefaultsRestored();
  flags_.SetResetPending();
}
