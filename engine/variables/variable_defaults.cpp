#include "engine/variables/variable_defaults.h"

#include "engine/variables/legacy_dev_order.h"
#include "engine/variables/nvar_store.h"
#include "forms/parser/ifr_accessors.h"

namespace {

using namespace engine_variable;

// Variables whose defaults do not come from their questions: the language is the user's, and the orders have
// default variables of their own.
bool TakesQuestionDefaults(VariableIndex index) {
  return index != kLanguage && index != kBootOrder && index != kLegacyDevOrder;
}

Result<PoolBuffer> CopyOrEmpty(const Result<PoolBuffer>& value) {
  if (!value) return PoolBuffer();
  return PoolBuffer::CopyOf(*value);
}

// The encoded passwords of `value` replaced by those of `entry`; zero where the entry has none.
void KeepPasswords(MutableBytes value, Bytes entry) {
  for (size_t at = 0; at < value.size() && at < kEncodedPasswordsSize; ++at) {
    value[at] = at < entry.size() ? entry[at] : 0;
  }
}

bool FirstDeviceIsUsb(Bytes order, const LegacyGroupPlace& group, const LegacyDevices& legacy) {
  const auto device = ReadAt<uint16_t>(order.first(group.devicesEnd()), group.devicesOffset());
  return device && legacy.IsUsbDevice(*device & legacy_order::kBbsIndexMask);
}

}  // namespace

VariableDefaults::VariableDefaults(SetupData& data, VariableCache& cache, LegacyDevices& legacy, VariableHooks& hooks)
    : data_(data), cache_(cache), legacy_(legacy), hooks_(hooks) {}

Status VariableDefaults::VarDefaultsBuild() {
  const Status status = BuildArrays();

  if (VarCacheArray* standard = cache_.VarCacheStd()) {
    for (VarCacheArray* array : {standard, cache_.VarCacheMfg()}) {
      if (!array) continue;
      for (const VariableIndex order : {kBootOrder, kLegacyDevOrder, kDriverOrder}) {
        if (order < array->size()) (*array)[order] = PoolBuffer();
      }
    }
    ApplyDefaultOrders(*standard);
  }

  const auto language = cache_.VarReadByIndex(kLanguage);
  data_.languageAtDefaults.clear();
  if (language) data_.languageAtDefaults.assign(language->begin(), language->end());

  hooks_.HookDefaultsPrepared();
  return status;
}

Status VariableDefaults::BuildArrays() {
  const size_t count = data_.variables.size();
  Status status = EFI_SUCCESS;
  VarCacheArray standard(count);
  VarCacheArray manufacturing(count);
  for (VariableIndex index = 0; index < count; ++index) {
    auto stored = cache_.VarReadByIndex(index);
    auto copy = CopyOrEmpty(stored);
    if (!copy) {
      status = EFI_OUT_OF_RESOURCES;
      continue;
    }
    manufacturing[index] = *std::move(copy);
    if (stored) standard[index] = *std::move(stored);
  }

  for (const Page& page : data_.pages) {
    if (page.hii && ApplyPageDefaults(page, standard, manufacturing, nullptr, count) == EFI_OUT_OF_RESOURCES) {
      status = EFI_OUT_OF_RESOURCES;
    }
  }

  for (const auto& [store, array] :
       {std::pair{&kStdDefaultsVariable, &standard}, std::pair{&kMfgDefaultsVariable, &manufacturing}}) {
    if (ApplyStore(*store, *array) == EFI_OUT_OF_RESOURCES) status = EFI_OUT_OF_RESOURCES;
  }
  cache_.DefaultsReplace(std::move(standard), std::move(manufacturing));
  return status;
}

void VariableDefaults::ControlDefaultsApply(PageIndex page, size_t previousCount) {
  VarCacheArray* standard = cache_.VarCacheStd();
  VarCacheArray* manufacturing = cache_.VarCacheMfg();
  if (!standard || !manufacturing || page >= data_.pages.size()) return;
  (void)ApplyPageDefaults(data_.pages[page], *standard, *manufacturing, cache_.VarCache(), previousCount);
}

Status VariableDefaults::ApplyPageDefaults(const Page& page, VarCacheArray& standard, VarCacheArray& manufacturing,
                                           VarCacheArray* current, size_t previousCount) {
  Status status = EFI_SUCCESS;
  const auto note = [&](Status write) {
    if (write == EFI_OUT_OF_RESOURCES) status = write;
  };
  for (const ControlIndex index : page.controls) {
    if (index >= data_.controls.size()) continue;
    const Control& control = data_.controls[index];
    if (!TakesQuestionDefaults(control.variable) || control.width == 0 || !control.op) continue;
    // The page being processed decides which name/value stores are its own.
    const uint32_t offset = IfrGetVarOffset(control.op.bytes, data_, page.hii);
    const auto value = [&](const std::vector<uint8_t>& bytes) {
      return Bytes(bytes).first(std::min<size_t>(bytes.size(), control.width));
    };
    note(WriteDefault(manufacturing, control.variable, offset, value(control.manufacturingDefault)));
    note(WriteDefault(standard, control.variable, offset, value(control.standardDefault)));
    if (current && control.variable >= previousCount) {
      note(WriteDefault(*current, control.variable, offset, value(control.standardDefault)));
    }
  }
  return status;
}

Status VariableDefaults::WriteDefault(VarCacheArray& array, VariableIndex index, uint32_t offset, Bytes value) {
  if (value.empty()) return EFI_SUCCESS;
  if (index == kPasswords) {
    // A password question's default is no password: the encoded passwords are left as they are stored.
    const size_t end = size_t{offset} + value.size();
    if (end <= kEncodedPasswordsSize) return EFI_SUCCESS;
    if (offset < kEncodedPasswordsSize) {
      value = value.subspan(kEncodedPasswordsSize - offset);
      offset = kEncodedPasswordsSize;
    }
  }
  return cache_.VarCacheAccess(kCacheWrite, array, index, offset, value);
}

Status VariableDefaults::ApplyStore(const Variable& store, VarCacheArray& array) {
  auto image = store.Read();
  if (!image || image->empty()) return EFI_SUCCESS;
  const NvarStore view = NvarStore::NvarStoreInit(*image);
  if (view.empty()) return EFI_SUCCESS;
  Status status = EFI_SUCCESS;
  for (VariableIndex index = 0; index < data_.variables.size() && index < array.size(); ++index) {
    const VariableRecord& record = data_.variables[index];
    const auto value = view.NvarGetVariable(record.name, record.vendor);
    if (value && ApplyStoreValue(array, index, *value) == EFI_OUT_OF_RESOURCES) status = EFI_OUT_OF_RESOURCES;
  }
  return status;
}

Status VariableDefaults::ApplyStoreValue(VarCacheArray& array, VariableIndex index, Bytes value) {
  VarCacheEntry& entry = array[index];
  PoolBuffer adjusted = TRY(PoolBuffer::CopyOf(value));
  if (index == kPasswords) KeepPasswords(adjusted, entry);
  if (entry.size() < adjusted.size()) {
    entry = std::move(adjusted);
  } else {
    BytesCopy(entry, adjusted);
  }
  return EFI_SUCCESS;
}

void VariableDefaults::ApplyDefaultOrders(VarCacheArray& standard) {
  if (kBootOrder < standard.size()) {
    if (auto order = kDefaultBootOrder.Read()) standard[kBootOrder] = *std::move(order);
  }
  if (kDriverOrder < standard.size()) {
    if (auto order = kDefaultDriverOrder.Read()) standard[kDriverOrder] = *std::move(order);
  }
  if (kLegacyDevOrder < standard.size()) {
    if (auto order = DefaultLegacyDevOrderArranged()) standard[kLegacyDevOrder] = *std::move(order);
  }
}

Result<PoolBuffer> VariableDefaults::DefaultLegacyDevOrderArranged() {
  if (!legacy_.BbsTableAvailable()) return EFI_NOT_FOUND;
  const PoolBuffer current = TRY(kLegacyDevOrderVariable.Read());
  const PoolBuffer defaults = TRY(kDefaultLegacyDevOrder.Read());
  if (current.size() != defaults.size()) return EFI_NOT_FOUND;

  const LegacyGroups defaultGroups = LegacyDevOrderGroups(defaults);
  const auto matching = [&](const LegacyGroupPlace& wanted) -> Result<const LegacyGroupPlace*> {
    for (const LegacyGroupPlace& group : defaultGroups.groups) {
      if (group.type != wanted.type) continue;
      if (group.type == legacy_order::kHardDiskType &&
          FirstDeviceIsUsb(current, wanted, legacy_) != FirstDeviceIsUsb(defaults, group, legacy_)) {
        continue;
      }
      return &group;
    }
    if (!defaultGroups.wellFormed) return EFI_NOT_FOUND;
    return nullptr;
  };

  PoolBuffer arranged = TRY(PoolBuffer::Allocate(current.size()));
  size_t filled = 0;
  for (const LegacyGroupPlace& group : LegacyDevOrderGroups(current).groups) {
    const LegacyGroupPlace* match = TRY(matching(group));
    if (!match) continue;
    if (match->size > arranged.size() - filled) break;
    filled += BytesCopy(MutableBytes(arranged).subspan(filled), Bytes(defaults).subspan(match->offset, match->size));
  }
  if (filled != arranged.size()) return PoolBuffer::CopyOf(current);
  return std::move(arranged);
}
