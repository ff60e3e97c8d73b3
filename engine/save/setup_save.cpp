#include "engine/save/setup_save.h"

#include <algorithm>

#include "forms/config/config_callbacks.h"
#include "forms/config/question_width.h"
#include "uefi/debug.h"
#include "uefi/format.h"
#include "uefi/handles.h"
#include "uefi/variable.h"

namespace {

namespace var = engine_variable;

constexpr uint16_t kResetFlagStoreId = 0xF017;
constexpr VariableIndex kBootOptionCount = 11;
constexpr VariableIndex kBootEntryCount = 12;
constexpr VariableIndex kLegacyDeviceCount = 15;
constexpr VariableIndex kDriverOptionCount = 22;
constexpr uint16_t kNoOffset = 0xFFFF;
// The two encoded passwords at the start of the password variable, which defaults never touch.
constexpr uint32_t kPasswordBytes = 80;
// Engine variables whose value is no question's default to give.
constexpr VariableIndex kNoDefaults[] = {1, 3, 6, 9, 10, 13, 15, 24, 25};

constexpr Guid kDisabledDevsGuid = "B4909CF3-7B93-4751-9BD8-5BA8220B9BB2"_guid;
constexpr Variable kDisabledDevs{u"DisabledDevs", kDisabledDevsGuid};

// A LegacyDevOrder group: its type, its length (2 + 2 bytes for each device entry), then the entries.
constexpr size_t kGroupTypeSize = 4;
constexpr size_t kGroupHeaderSize = kGroupTypeSize + sizeof(uint16_t);
constexpr uint16_t kSwitchedOffDevice = 0xFF00;

constexpr StringView kSuccessTitle = u"SUCCESS";
constexpr StringView kBootDeleted = u"Boot Option Deleted Successfully";
constexpr StringView kDriverDeleted = u"Driver Deleted Successfully";

String OptionVariableName(OptionKind kind, uint16_t number) {
  return StrFormat(kind == OptionKind::Boot ? u"Boot%04X" : u"Driver%04X", number);
}

VariableIndex OrderVariable(OptionKind kind) { return kind == OptionKind::Boot ? var::kBootOrder : var::kDriverOrder; }

Bytes U16Bytes(const uint16_t& value) { return BytesOf(value); }

// Writes a value; an empty one deletes the variable, and deleting one that is not there is no failure.
Status WriteOrDelete(const Variable& variable, uint32_t attributes, Bytes value) {
  const Status status = variable.Write(attributes, value);
  return value.empty() && status == EFI_NOT_FOUND ? EFI_SUCCESS : status;
}

bool Contains(std::span<const uint16_t> entries, uint16_t number) {
  return std::find(entries.begin(), entries.end(), number) != entries.end();
}

}  // namespace

SetupSave::SetupSave(const SetupSaveParts& parts) : parts_(parts) {}

PoolBuffer SetupSave::Cached(VariableIndex index) { return parts_.cache.VarCacheGetCopy(index).ValueOr(PoolBuffer()); }

Status SetupSave::SaveChangesGraphical() {
  if (parts_.forms.FormCheckNoSubmit()) return EFI_ABORTED;
  ProtocolSignal(save_signal::kBeforeSave);
  if (setupResetRequired) {
    const auto& variables = parts_.setup.variables;
    const auto store = std::find_if(variables.begin(), variables.end(),
                                    [](const VariableRecord& record) { return record.storeId == kResetFlagStoreId; });
    if (store != variables.end()) {
      const uint16_t one = 1;
      (void)parts_.cache.VarCacheSetValue(static_cast<VariableIndex>(store - variables.begin()), 0, U16Bytes(one));
    }
  }

  Status first = EFI_SUCCESS;
  const auto keep = [&](Status status) {
    if (Succeeded(first) && Failed(status)) first = status;
  };
  for (VariableIndex index = 0; index < parts_.setup.variables.size(); ++index) {
    Status saved = EFI_SUCCESS;
    if (index == var::kBootOrder) {
      saved = OrderSave(OptionKind::Boot);
    } else if (index == var::kDriverOrder) {
      saved = OrderSave(OptionKind::Driver);
    } else if (index == var::kLegacyDevOrder) {
      saved = LegacyDevOrderSave(Cached(index));
    } else {
      saved = WriteVariable(index);
    }
    if (Failed(saved)) {
      const VariableRecord* record = parts_.setup.VariableAt(index);
      DebugPrint("Setup: variable %u (%s) was not saved: %r", static_cast<uint32_t>(index),
                 record ? record->name.c_str() : u"", saved);
    }
    keep(saved);
  }
  keep(DeletionsSave());
  if (Failed(first)) return first;
  parts_.hooks.ChangesSaved();
  ProtocolSignal(save_signal::kAfterSave);
  return EFI_SUCCESS;
}

Status SetupSave::WriteVariable(VariableIndex index) {
  const PoolBuffer value = Cached(index);
  // A variable without a value has nothing to save.
  if (value.empty()) return EFI_SUCCESS;
  const Status written = parts_.cache.VarWriteByIndex(index, value);
  if (written != EFI_NOT_FOUND) return written;
  // A form set can declare a store that its driver knows by another name: the driver neither gives it out nor takes
  // it. Nothing can be saved into it, and it must not keep the rest of the settings from being saved.
  const VariableRecord* record = parts_.setup.VariableAt(index);
  if (!record || IsPlainVariable(index, *record) || parts_.cache.VarReadByIndex(index).status() != EFI_NOT_FOUND) {
    return written;
  }
  DebugPrint("Setup: the store %s is unknown to its driver; it is passed over", record->name.c_str());
  return EFI_SUCCESS;
}

Status SetupSave::OrderSave(OptionKind kind) {
  const VariableRecord* record = parts_.setup.VariableAt(OrderVariable(kind));
  if (!record) return EFI_SUCCESS;
  const std::vector<uint16_t> cached = ElementsOf<uint16_t>(Cached(OrderVariable(kind)));
  std::vector<OptionRecord> options = parts_.options.Options(kind);
  const uint16_t marker = parts_.options.DisabledMarker(kind);
  const std::span<const uint16_t> rows = std::span(cached).first(std::min(cached.size(), options.size()));

  // An option is active when one of the rows names it.
  for (OptionRecord& option : options) {
    if (option.attributes & kLoadOptionHidden) continue;
    option.attributes =
        Contains(rows, option.number) ? option.attributes | kLoadOptionActive : option.attributes & ~kLoadOptionActive;
    parts_.options.SetAttributes(kind, option.number, option.attributes);
  }
  Status first = EFI_SUCCESS;
  for (const OptionRecord& option : options) {
    const String name = OptionVariableName(kind, option.number);
    const Variable variable{name.c_str(), kGlobalVariableGuid};
    auto stored = variable.Read();
    if (!stored || Failed(WriteAt(MutableBytes(*stored), 0, option.attributes))) continue;
    const Status status = variable.Write(kVariableNvBootRuntime, *stored);
    if (Succeeded(first) && Failed(status)) first = status;
  }

  // Each existing option once: in the order of the cached image, a marker taking the next switched-off option,
  // then whatever the image did not name.
  std::vector<uint16_t> order;
  const auto exists = [&](uint16_t number) {
    return std::any_of(options.begin(), options.end(), [&](const OptionRecord& o) { return o.number == number; });
  };
  const auto switchedOff = [&](const OptionRecord& o) {
    return !(o.attributes & (kLoadOptionActive | kLoadOptionHidden)) && !Contains(order, o.number) &&
           !Contains(cached, o.number);
  };
  for (uint16_t entry : cached) {
    if (entry == marker) {
      const auto next = std::find_if(options.begin(), options.end(), switchedOff);
      if (next != options.end()) order.push_back(next->number);
    } else if (exists(entry) && !Contains(order, entry)) {
      order.push_back(entry);
    }
  }
  for (const OptionRecord& option : options) {
    if (!Contains(order, option.number)) order.push_back(option.number);
  }

  const Variable variable{record->name.c_str(), record->vendor};
  const Bytes written = BytesOfElements(order);
  if (kind == OptionKind::Boot) {
    const auto stored = variable.Read();
    if (!stored || !BytesEqual(*stored, written)) ProtocolSignal(save_signal::kBootOrderChanged);
  }
  const Status status = WriteOrDelete(variable, kVariableNvBootRuntime, written);
  return Failed(first) ? first : status;
}

Status SetupSave::LegacyDevOrderSave(Bytes cached) {
  const VariableRecord* bootOrder = parts_.setup.VariableAt(var::kBootOrder);
  const VariableRecord* record = parts_.setup.VariableAt(var::kLegacyDevOrder);
  if (!bootOrder || !record) return EFI_SUCCESS;
  const auto storedOrder = Variable{bootOrder->name.c_str(), bootOrder->vendor}.Read();
  if (!storedOrder || storedOrder->empty()) return EFI_SUCCESS;

  const uint16_t marker = parts_.options.DisabledMarker(OptionKind::Boot);
  std::vector<uint8_t> image;
  std::vector<uint8_t> cache;
  std::vector<uint8_t> disabledPaths;
  for (uint16_t number : ElementsOf<uint16_t>(*storedOrder)) {
    const auto group = parts_.legacy.GroupOf(number);
    if (!group) break;
    if (!parts_.legacy.IsLegacy(number)) continue;
    // A group of an impossible length ends the walk; the groups gathered so far are written.
    const auto length = ReadAt<uint16_t>(cached, group->legacyOffset + kGroupTypeSize);
    if (!length || *length == 0 || *length >= cached.size()) break;
    const auto bytes = Slice(cached, group->legacyOffset, kGroupTypeSize + *length);
    if (!bytes) break;

    const size_t offset = image.size();
    image.insert(image.end(), bytes->begin(), bytes->end());
    cache.insert(cache.end(), bytes->begin(), bytes->end());
    // Every device that its group no longer names was switched off: it takes the place of the first marker.
    const MutableBytes entries = MutableBytes(image).subspan(offset + kGroupHeaderSize);
    std::vector<uint16_t> named = ElementsOf<uint16_t>(entries);
    for (uint16_t device : group->devices) {
      if (Contains(named, device)) continue;
      const auto slot = std::find(named.begin(), named.end(), marker);
      if (slot == named.end()) break;
      *slot = device | kSwitchedOffDevice;
      const std::vector<uint8_t> path = parts_.legacy.DevicePathOf(device);
      disabledPaths.insert(disabledPaths.end(), path.begin(), path.end());
    }
    BytesCopy(entries, BytesOfElements(named));
    parts_.legacy.SetLegacyOffset(number, offset);
  }
  image.resize(cached.size());
  cache.resize(cached.size());
  parts_.cache.VarCacheReplace(var::kLegacyDevOrder, TRY(PoolBuffer::CopyOf(cache)));

  const Variable variable{record->name.c_str(), record->vendor};
  uint32_t attributes = 0;
  const auto stored = variable.Read(&attributes);
  if (stored && !BytesEqual(*stored, image)) ProtocolSignal(save_signal::kBootOrderChanged);
  TRY(WriteOrDelete(variable, stored ? attributes : kDefaultVariableAttributes, image));
  return WriteOrDelete(kDisabledDevs, kVariableNvBoot, disabledPaths);
}

Status SetupSave::DeletionsSave() {
  Status first = EFI_SUCCESS;
  for (const Deletion& deletion : deletions_) {
    const String name = OptionVariableName(deletion.kind, deletion.number);
    const Status status = WriteOrDelete({name.c_str(), kGlobalVariableGuid}, 0, {});
    if (Succeeded(first) && Failed(status)) first = status;
  }
  deletions_.clear();
  parts_.options.ForgetRemoved();
  return first;
}

Status SetupSave::DiscardChanges() {
  const std::optional<uint16_t> selected = parts_.legacy.SelectedNumber();
  // A deleted option is only gone once saved.
  deletions_.clear();
  parts_.options.RestoreRemoved();
  const Status rebuilt = parts_.cache.VarCacheBuild();
  if (!parts_.setup.languageAtDefaults.empty()) {
    (void)parts_.cache.VarWriteByIndex(var::kLanguage, parts_.setup.languageAtDefaults);
  }
  parts_.hooks.ChangesDiscarded();
  LegacySelectionRestore(selected);
  if (!setupChangesSaved) setupResetRequired = false;
  parts_.callbacks.FormRefreshCallbacks(callback_code::kRetrieve);
  ProtocolSignal(save_signal::kChangesDiscarded);
  return rebuilt;
}

void SetupSave::LegacySelectionRestore(std::optional<uint16_t> number) {
  if (!number) return;
  const auto count = parts_.legacy.Select(*number);
  if (count) (void)parts_.cache.VarCacheSetValue(kLegacyDeviceCount, 0, U16Bytes(*count));
}

void SetupSave::LoadDefaults(DefaultValues defaults) {
  const std::optional<uint16_t> selected = parts_.legacy.SelectedNumber();
  {
    const FlagScope passActive(parts_.callbacks.state().callbackPassActive, true);
    for (size_t page = 0; page < parts_.setup.pages.size(); ++page) {
      // Checked again at each step: a driver's call may change the tables.
      for (size_t position = 0; page < parts_.setup.pages.size() && position < parts_.setup.pages[page].controls.size();
           ++position) {
        const ControlIndex index = parts_.setup.pages[page].controls[position];
        if (index >= parts_.setup.controls.size()) continue;
        // A copy: the driver's call may change the tables.
        const Control control = parts_.setup.controls[index];
        if (control.flags.callback &&
            parts_.callbacks.ControlValueUpdate(control, control.question, callback_code::kDefaultStandard) !=
                EFI_UNSUPPORTED) {
          continue;
        }
        if (!control.flags.defaultNotStored) ApplyDefault(control, defaults);
      }
    }
    ProtocolSignal(save_signal::kDefaultsLoaded);
  }
  LegacySelectionRestore(selected);
  setupResetRequired = true;
  parts_.hooks.DefaultsLoaded();
}

void SetupSave::ApplyDefault(const Control& control, DefaultValues defaults) {
  const VariableIndex index = control.variable;
  if (index >= defaults.size() || defaults[index].empty()) return;
  if (std::find(std::begin(kNoDefaults), std::end(kNoDefaults), index) != std::end(kNoDefaults)) return;
  const Bytes value = defaults[index];
  const uint32_t width = StoredValueWidth(control, parts_.fields);
  const uint16_t offset = parts_.fields.VarOffset(control);
  if (width == 0 || offset == kNoOffset || offset + width > value.size()) return;

  if (index == var::kBootOrder || index == var::kDriverOrder) {
    auto copy = PoolBuffer::CopyOf(value);
    if (copy) parts_.cache.VarCacheReplace(index, *std::move(copy));
  } else if (index == var::kLegacyDevOrder) {
    auto image = parts_.legacy.FollowBootOrder(value);
    auto copy = image ? PoolBuffer::CopyOf(*image) : Result<PoolBuffer>(EFI_NOT_FOUND);
    if (copy) parts_.cache.VarCacheReplace(index, *std::move(copy));
  } else {
    // The passwords are no default's to change.
    const uint32_t start = index == var::kPasswords ? std::max<uint32_t>(offset, kPasswordBytes) : offset;
    if (start >= offset + width) return;
    (void)parts_.cache.VarCacheWrite(index, start, Bytes(value).subspan(start, offset + width - start));
  }
}

void SetupSave::BootOptionDelete(uint16_t number) { OptionDelete(OptionKind::Boot, number); }

void SetupSave::DriverOptionDelete(uint16_t number) { OptionDelete(OptionKind::Driver, number); }

void SetupSave::OptionDelete(OptionKind kind, uint16_t number) {
  const std::vector<OptionRecord> options = parts_.options.Options(kind);
  const auto option = std::find_if(options.begin(), options.end(), [&](auto& o) { return o.number == number; });
  if (option == options.end() || option->legacy) return;
  const VariableIndex orderIndex = OrderVariable(kind);
  std::vector<uint16_t> order = ElementsOf<uint16_t>(Cached(orderIndex));
  std::erase(order, number);
  order.resize(std::min(order.size(), options.size() - 1));
  if (!parts_.options.Remove(kind, number)) return;
  auto copy = PoolBuffer::CopyOf(BytesOfElements(order));
  if (!copy) return;
  parts_.cache.VarCacheReplace(orderIndex, *std::move(copy));
  deletions_.push_back({kind, number});

  const uint16_t remaining = static_cast<uint16_t>(options.size() - 1);
  if (kind == OptionKind::Boot) {
    (void)parts_.cache.VarCacheSetValue(kBootOptionCount, 0, U16Bytes(remaining));
    const uint16_t entries = parts_.options.BootEntryCount();
    if (Succeeded(parts_.cache.VarCacheSetValue(kBootEntryCount, 0, U16Bytes(entries)))) {
      parts_.forms.ShowMessage(kSuccessTitle, kBootDeleted);
    }
  } else if (Succeeded(parts_.cache.VarCacheSetValue(kDriverOptionCount, 0, U16Bytes(remaining)))) {
    parts_.forms.ShowMessage(kSuccessTitle, kDriverDeleted);
  }
}
