#include "engine/variables/variable_cache.h"

#include <algorithm>

#include "engine/variables/legacy_dev_order.h"
#include "uefi/variable.h"

namespace {

using namespace engine_variable;

constexpr size_t kOrderEntrySize = sizeof(uint16_t);
constexpr size_t kLanguagePositionSize = sizeof(uint16_t);
constexpr size_t kDynamicPageCountSize = sizeof(uint16_t);

// Indices whose changes are no settings of their own: they neither fire the value-changed hook nor leave changes
// pending.
constexpr bool IsQuietIndex(VariableIndex index) {
  return index == 4 || (index >= 9 && index <= 15) || (index >= 17 && index <= 20) || index == 22 ||
         (index >= 24 && index <= 30);
}

bool IsOrderIndex(VariableIndex index) {
  return index == kBootOrder || index == kLegacyDevOrder || index == kDriverOrder;
}

// The text of an ASCII code held in a buffer that may lack its terminator.
std::string_view CodeIn(Bytes bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return text.substr(0, text.find('\0'));
}

void MarkOrder(MutableBytes order, OrderKind kind, const OrderOptions& orders) {
  const uint16_t marker = orders.OrderDisabledMarker(kind);
  for (size_t at = 0; at + kOrderEntrySize <= order.size(); at += kOrderEntrySize) {
    if (orders.OptionSwitchedOff(kind, static_cast<uint16_t>(LoadLittleEndian(order.subspan(at, kOrderEntrySize))))) {
      StoreLittleEndian(order.subspan(at, kOrderEntrySize), marker);
    }
  }
}

void MarkLegacyDevices(MutableBytes order, uint16_t marker) {
  for (const LegacyGroupPlace& group : LegacyDevOrderGroups(order).groups) {
    for (size_t at = group.devicesOffset(); at + kOrderEntrySize <= group.devicesEnd(); at += kOrderEntrySize) {
      if (LoadLittleEndian(order.subspan(at, kOrderEntrySize)) >= legacy_order::kFirstSwitchedOffDevice) {
        StoreLittleEndian(order.subspan(at, kOrderEntrySize), marker);
      }
    }
  }
}

}  // namespace

bool VarIsPlainUefiVariable(VariableIndex index, const VariableRecord& record) {
  return IsPlainVariable(index, record);
}

VariableCache::VariableCache(SetupData& data, BufferStoreAccess& stores, PostManagerState& post, OrderOptions& orders,
                             VariableHooks& hooks, SetupStateFlags& flags)
    : data_(data), stores_(stores), post_(post), orders_(orders), hooks_(hooks), flags_(flags) {}

void VariableCache::DefaultsReplace(VarCacheArray standard, VarCacheArray manufacturing) {
  standard_ = std::move(standard);
  manufacturing_ = std::move(manufacturing);
}

Result<PoolBuffer> VariableCache::VarReadByIndex(VariableIndex index) {
  VariableRecord* record = data_.VariableAt(index);
  if (!record) return EFI_INVALID_PARAMETER;

  if (record->flags.cacheOnly) {
    if (!cache_ || index >= cache_->size() || (*cache_)[index].empty()) return EFI_NOT_FOUND;
    return PoolBuffer::CopyOf((*cache_)[index]);
  }

  if (VarIsPlainUefiVariable(index, *record)) {
    record->attributes = record->AttributesOrDefault();
    uint32_t attributes = 0;
    // The whole value, whatever the record declares: a variable of another size is kept as it is, never cut.
    PoolBuffer value = TRY((Variable{record->name.c_str(), record->vendor}.Read(&attributes)));
    record->attributes = attributes;
    return std::move(value);
  }

  if (record->size == 0) return EFI_NOT_FOUND;
  PoolBuffer value = TRY(stores_.HiiConfigRead(*record, 0, record->size));
  // A driver that answers with more or fewer bytes than its store holds cannot change the store's size.
  TRY(value.Resize(record->size));
  return std::move(value);
}

Status VariableCache::VarWriteByIndex(VariableIndex index, Bytes value) {
  const VariableRecord* record = data_.VariableAt(index);
  if (!record || !value.data()) return EFI_INVALID_PARAMETER;

  if (record->flags.neverWritten || record->flags.cacheOnly) {
    // Not written: reading back below restores what storage holds.
  } else if (VarIsPlainUefiVariable(index, *record)) {
    TRY((Variable{record->name.c_str(), record->vendor}.Write(record->AttributesOrDefault(), value)));
  } else {
    TRY(stores_.HiiConfigWrite(*record, value));
  }
  VarCacheReloadOne(index);
  return EFI_SUCCESS;
}

Status VariableCache::VarCacheAccess(CacheRead, VarCacheArray& array, VariableIndex index, uint32_t offset,
                                     MutableBytes buffer) {
  if (index >= count() || index >= array.size() || buffer.empty()) return EFI_INVALID_PARAMETER;
  VarCacheEntry& entry = array[index];
  if (entry.empty()) {
    auto stored = VarReadByIndex(index);
    if (!stored || stored->empty()) return EFI_INVALID_PARAMETER;
    entry = *std::move(stored);
  }
  std::fill(buffer.begin(), buffer.end(), uint8_t{0});
  if (offset < entry.size()) BytesCopy(buffer, Bytes(entry).subspan(offset));
  return EFI_SUCCESS;
}

Status VariableCache::VarCacheAccess(CacheWrite, VarCacheArray& array, VariableIndex index, uint32_t offset,
                                     Bytes value) {
  if (index >= count() || index >= array.size() || value.empty()) return EFI_INVALID_PARAMETER;
  VarCacheEntry& entry = array[index];
  const size_t end = size_t{offset} + value.size();
  if (entry.size() < end) TRY(entry.Resize(end));
  BytesCopy(MutableBytes(entry).subspan(offset), value);
  return EFI_SUCCESS;
}

std::optional<size_t> VariableCache::CachedLanguagePosition(Bytes code) const {
  const std::string_view cached = CodeIn(code);
  for (size_t position = 0; position < post_.LanguageCount(); ++position) {
    if (post_.LanguageCode(position) == cached) return position;
  }
  return std::nullopt;
}

Status VariableCache::VarCacheGetValue(VariableIndex index, uint32_t offset, MutableBytes out, bool useStandard) {
  VarCacheArray* source = useStandard || !cache_ ? VarCacheStd() : VarCache();
  if (!source) return EFI_NOT_READY;
  TRY(VarCacheAccess(kCacheRead, *source, index, offset, out));

  if (index == kLanguage) {
    const auto position = CachedLanguagePosition((*source)[index]);
    if (!position) return EFI_SUCCESS;
    std::fill(out.begin(), out.end(), uint8_t{0});
    StoreLittleEndian(out.first(std::min(out.size(), kLanguagePositionSize)), *position);
  }
  return EFI_SUCCESS;
}

Status VariableCache::VarCacheSetValue(VariableIndex index, uint32_t offset, Bytes value) {
  return SetValue(index, offset, value, true);
}

Status VariableCache::VarCacheSetValueRaw(VariableIndex index, uint32_t offset, Bytes value) {
  return SetValue(index, offset, value, false);
}

Status VariableCache::SetValue(VariableIndex index, uint32_t offset, Bytes value, bool announce) {
  if (!cache_) return EFI_NOT_READY;
  if (index >= count() || value.empty()) return EFI_INVALID_PARAMETER;

  if (index == kLanguage) {
    TRY(SetLanguage(offset, value, announce));
  } else if (IsOrderIndex(index)) {
    const PoolBuffer image = TRY(OrderImage(index, offset, value));
    TRY(VarCacheAccess(kCacheWrite, *cache_, index, 0, image));
  } else {
    TRY(VarCacheAccess(kCacheWrite, *cache_, index, offset, value));
  }

  if (announce && !IsQuietIndex(index)) {
    hooks_.HookValueChanged();
    changesPending_ = true;
  }
  return EFI_SUCCESS;
}

Status VariableCache::SetLanguage(uint32_t offset, Bytes position, bool announce) {
  const size_t chosen = LoadLittleEndian(position.first(std::min(position.size(), kLanguagePositionSize)));
  if (chosen >= post_.LanguageCount()) return EFI_INVALID_PARAMETER;
  const std::string_view code = post_.LanguageCode(chosen);
  if (code.empty()) return EFI_INVALID_PARAMETER;

  PoolBuffer terminated = TRY(PoolBuffer::Allocate(code.size() + 1));
  BytesCopy(terminated, BytesOfElements(code));
  TRY(VarCacheAccess(kCacheWrite, *cache_, kLanguage, offset, terminated));
  // A shorter code than the one before must not keep that one's tail.
  TRY((*cache_)[kLanguage].Resize(size_t{offset} + terminated.size()));

  if (!announce) return EFI_SUCCESS;
  flags_.MarkPageForRedraw();
  const PoolBuffer stored = TRY(PoolBuffer::CopyOf((*cache_)[kLanguage]));
  return VarWriteByIndex(kLanguage, stored);
}

Result<PoolBuffer> VariableCache::OrderImage(VariableIndex index, uint32_t offset, Bytes value) {
  const Bytes cached = (*cache_)[index];
  switch (index) {
    case kBootOrder: return orders_.BootOrderApplyValue(cached, offset, value);
    case kDriverOrder: return orders_.DriverOrderApplyValue(cached, offset, value);
    default: return orders_.LegacyDevOrderApplyValue(cached, offset, value);
  }
}

Result<PoolBuffer> VariableCache::VarCacheGetCopy(VariableIndex index, std::optional<size_t> size) {
  if (!cache_) return EFI_NOT_READY;
  if (index >= cache_->size() || (*cache_)[index].empty()) return EFI_NOT_FOUND;
  const Bytes entry = (*cache_)[index];
  if (size && *size == 0) return EFI_NOT_FOUND;
  return PoolBuffer::CopyOf(entry.first(size && *size <= entry.size() ? *size : entry.size()));
}

Result<PoolBuffer> VariableCache::VarReadCachedOrStored(VariableIndex index) {
  auto cached = VarCacheGetCopy(index);
  if (cached) return cached;
  return VarReadByIndex(index);
}

void VariableCache::VarCacheReloadOne(VariableIndex index) {
  if (!cache_) (void)VarCacheBuild(nullptr);
  if (!cache_ || index >= cache_->size()) return;
  if (auto stored = VarReadByIndex(index)) (*cache_)[index] = *std::move(stored);
}

Status VariableCache::VarCacheCopyStored(VarCacheArray& out) {
  if (!stored_ || stored_->size() != count() || post_.CurrentPostState() <= PostState::EnteringSetup) {
    VarCacheArray fresh(count());
    for (VariableIndex index = 0; index < count(); ++index) {
      if (auto value = VarReadByIndex(index)) fresh[index] = *std::move(value);
    }
    stored_ = std::move(fresh);
  }

  // The dynamic page count is the running setup's own, not what storage last heard.
  if (kDynamicPageCount < stored_->size() && (*stored_)[kDynamicPageCount].size() >= kDynamicPageCountSize) {
    uint8_t current[kDynamicPageCountSize];
    if (Succeeded(VarCacheGetValue(kDynamicPageCount, 0, current))) {
      BytesCopy((*stored_)[kDynamicPageCount], Bytes(current));
    }
  }

  Status status = EFI_SUCCESS;
  out = VarCacheArray(stored_->size());
  for (size_t index = 0; index < out.size(); ++index) {
    if ((*stored_)[index].empty()) continue;
    auto copy = PoolBuffer::CopyOf((*stored_)[index]);
    if (copy) {
      out[index] = *std::move(copy);
    } else {
      status = EFI_OUT_OF_RESOURCES;
    }
  }
  return status;
}

Status VariableCache::VarCacheBuild(const VarCacheArray* source) {
  if (cache_) {
    VarStoredFree();
    cache_.reset();
  }
  VarCacheArray fresh;
  Status status = VarCacheCopyStored(fresh);
  if (source) {
    for (size_t index = 0; index < fresh.size() && index < source->size(); ++index) {
      if (!fresh[index].empty() || (*source)[index].empty()) continue;
      auto copy = PoolBuffer::CopyOf((*source)[index]);
      if (copy) {
        fresh[index] = *std::move(copy);
      } else {
        status = EFI_OUT_OF_RESOURCES;
      }
    }
  }
  MarkSwitchedOffOptions(fresh);
  cache_ = std::move(fresh);
  return status;
}

void VariableCache::MarkSwitchedOffOptions(VarCacheArray& array) const {
  if (kBootOrder < array.size() && orders_.OptionCount(OrderKind::Boot) > 0) {
    MarkOrder(array[kBootOrder], OrderKind::Boot, orders_);
  }
  if (kDriverOrder < array.size() && orders_.OptionCount(OrderKind::Driver) > 0) {
    MarkOrder(array[kDriverOrder], OrderKind::Driver, orders_);
  }
  if (kLegacyDevOrder < array.size()) {
    MarkLegacyDevices(array[kLegacyDevOrder], orders_.OrderDisabledMarker(OrderKind::Boot));
  }
}

Status VariableCache::VarCacheResize(size_t count) {
  if (!cache_) return EFI_NOT_READY;
  for (std::optional<VarCacheArray>* array : {&cache_, &standard_, &manufacturing_}) {
    if (*array) (*array)->resize(count);
  }
  return EFI_SUCCESS;
}

Status VariableCache::VarCacheLoad(VariableIndex index) {
  if (!cache_ || index >= cache_->size()) return EFI_INVALID_PARAMETER;
  auto value = VarReadByIndex(index);
  for (std::optional<VarCacheArray>* defaults : {&standard_, &manufacturing_}) {
    if (!*defaults || index >= (*defaults)->size()) continue;
    PoolBuffer copy;
    if (value) copy = TRY(PoolBuffer::CopyOf(*value));
    (**defaults)[index] = std::move(copy);
  }
  (*cache_)[index] = value ? *std::move(value) : PoolBuffer();
  return EFI_SUCCESS;
}

void VariableCache::VarCacheFree() {
  cache_.reset();
  standard_.reset();
  manufacturing_.reset();
  stored_.reset();
  changesPending_ = false;
}

std::optional<std::pair<VariableRecord*, VariableIndex>> VariableCache::VarFindResetFlagStore() {
  for (VariableIndex index = 0; index < count(); ++index) {
    if (data_.variables[index].storeId == kResetFlagStoreId) return std::pair{&data_.variables[index], index};
  }
  return std::nullopt;
}
