#include "engine/boot/order/order_rows.h"

#include <algorithm>

#include "engine/variables/legacy_dev_order.h"

namespace {

constexpr size_t kEntrySize = sizeof(uint16_t);

std::optional<size_t> PositionOf(std::span<const uint16_t> entries, uint16_t value) {
  const auto found = std::find(entries.begin(), entries.end(), value);
  if (found == entries.end()) return std::nullopt;
  return static_cast<size_t>(found - entries.begin());
}

std::vector<uint16_t> EntriesOf(Bytes bytes, size_t count, uint16_t filler) {
  std::vector<uint16_t> entries(count, filler);
  for (size_t i = 0; i < count && (i + 1) * kEntrySize <= bytes.size(); ++i)
    entries[i] = static_cast<uint16_t>(LoadLittleEndian(bytes.subspan(i * kEntrySize, kEntrySize)));
  return entries;
}

uint16_t ChosenValue(Bytes value) {
  return static_cast<uint16_t>(LoadLittleEndian(value.first(std::min(value.size(), kEntrySize))));
}

}  // namespace

void OrderPositionApply(std::span<uint16_t> entries, size_t position, uint16_t chosen, uint16_t marker) {
  if (position >= entries.size()) return;
  const uint16_t old = entries[position];
  if (chosen == old) return;
  if (chosen == marker) {
    std::copy(entries.begin() + position + 1, entries.end(), entries.begin() + position);
    entries.back() = marker;
    return;
  }
  const std::optional<size_t> from = PositionOf(entries, chosen);
  if (old == marker) {
    const size_t firstMarker = *PositionOf(entries, marker);  // `position` holds one
    if (!from) {
      entries[firstMarker] = chosen;
    } else if (*from < firstMarker) {
      // The option leaves its place and joins the end of the rows that are on.
      std::copy(entries.begin() + *from + 1, entries.begin() + firstMarker, entries.begin() + *from);
      entries[firstMarker - 1] = chosen;
    } else {
      // It stood behind every switched-off row (a hidden option can): it takes the first of them instead.
      entries[firstMarker] = chosen;
      entries[*from] = marker;
    }
    return;
  }
  entries[position] = chosen;
  if (from) entries[*from] = old;
}

Result<PoolBuffer> OrderRows::OrderApply(OrderKind kind, Bytes cached, uint32_t offset, Bytes value) {
  const uint16_t marker = options_.OrderDisabledMarker(kind);
  std::vector<uint16_t> entries = EntriesOf(cached, options_.OptionCount(kind), marker);
  OrderPositionApply(entries, offset / kEntrySize, ChosenValue(value), marker);
  return PoolBuffer::CopyOf(BytesOfElements(entries));
}

Result<PoolBuffer> OrderRows::BootOrderApplyValue(Bytes cached, uint32_t offset, Bytes value) {
  return OrderApply(OrderKind::Boot, cached, offset, value);
}

Result<PoolBuffer> OrderRows::DriverOrderApplyValue(Bytes cached, uint32_t offset, Bytes value) {
  return OrderApply(OrderKind::Driver, cached, offset, value);
}

Result<PoolBuffer> OrderRows::LegacyDevOrderApplyValue(Bytes cached, uint32_t offset, Bytes value) {
  PoolBuffer image = TRY(PoolBuffer::CopyOf(cached));
  const BootOption* option = needs_.SelectedLegacyOption();
  if (!option) return std::move(image);
  const std::optional<Bytes> devices = GroupDevices(*option, cached);
  const uint64_t first = option->legacyOffset + legacy_order::kHeaderSize;
  if (!devices || offset < first || (offset - first) / kEntrySize >= option->deviceCount) return std::move(image);
  const uint16_t marker = options_.OrderDisabledMarker(OrderKind::Boot);
  std::vector<uint16_t> entries = EntriesOf(*devices, option->deviceCount, marker);
  OrderPositionApply(entries, (offset - first) / kEntrySize, ChosenValue(value), marker);
  BytesCopy(MutableBytes(image).subspan(first), BytesOfElements(entries));
  return std::move(image);
}

std::optional<Bytes> OrderRows::GroupDevices(const BootOption& option, Bytes order) {
  // The group's length counts itself and its devices; it must lie wholly inside the variable, and so must the
  // devices the option claims, whatever the offset the option was given.
  const uint64_t lengthAt = option.legacyOffset + legacy_order::kTypeSize;
  if (lengthAt + sizeof(uint16_t) > order.size()) return std::nullopt;
  const uint64_t length = LoadLittleEndian(order.subspan(lengthAt, sizeof(uint16_t)));
  if (length < sizeof(uint16_t) || length >= order.size() || lengthAt + length > order.size()) return std::nullopt;
  const size_t deviceBytes = std::min<size_t>(length - sizeof(uint16_t), size_t{option.deviceCount} * kEntrySize);
  return order.subspan(lengthAt + sizeof(uint16_t), deviceBytes);
}

OrderRows::Entry OrderRows::EntryAt(size_t n) const {
  size_t entry = 0;
  for (const BootOption& option : options_.bootOptions()) {
    const size_t entries = option.legacy() ? option.deviceCount : 1;
    if (n < entry + entries) return {&option, n - entry};
    entry += entries;
  }
  return {};
}

bool OrderRows::UefiOptionDisabled(const BootOption& option, bool fromCache) const {
  if (!fromCache) return !option.active();
  const std::vector<uint16_t> order =
      EntriesOf(needs_.CachedVariable(engine_variable::kBootOrder), options_.OptionCount(OrderKind::Boot),
                options_.OrderDisabledMarker(OrderKind::Boot));
  return !PositionOf(order, option.number);
}

bool OrderRows::BootEntryDisabled(size_t n, bool fromCache) const {
  const Entry entry = EntryAt(n);
  if (!entry.option) return false;
  if (UefiOptionDisabled(*entry.option, fromCache)) return true;
  if (!entry.option->legacy()) return false;
  const PoolBuffer order = needs_.CachedVariable(engine_variable::kLegacyDevOrder);
  const std::optional<Bytes> devices = GroupDevices(*entry.option, order);
  if (!devices) return true;
  const uint16_t marker = options_.OrderDisabledMarker(OrderKind::Boot);
  const std::vector<uint16_t> group = EntriesOf(*devices, devices->size() / kEntrySize, marker);
  // The stored states: the device's own row holds the marker. The rows being edited: no row names the device.
  if (!fromCache) return entry.device >= group.size() || group[entry.device] == marker;
  const std::vector<uint16_t> indices = needs_.LegacyDeviceIndices(*entry.option);
  return entry.device >= indices.size() || !PositionOf(group, indices[entry.device]);
}

const String* OrderRows::BootOptionLegacyName(const BootOption& option) const {
  if (!option.legacy()) return &option.name;
  const PoolBuffer order = needs_.CachedVariable(engine_variable::kLegacyDevOrder);
  const std::optional<Bytes> devices = GroupDevices(option, order);
  if (!devices) return nullptr;
  if (devices->size() < kEntrySize) return &option.name;
  const uint16_t first = static_cast<uint16_t>(LoadLittleEndian(devices->first(kEntrySize)));
  if (first == options_.OrderDisabledMarker(OrderKind::Boot)) {
    return &deviceNames_.emplace_back(needs_.LegacyDeviceDisabledText());
  }
  std::optional<String> name = needs_.LegacyDeviceName(first & legacy_order::kBbsIndexMask);
  if (!name) return &option.name;
  return &deviceNames_.emplace_back(std::move(*name));
}

const String* OrderRows::BootOptionName(size_t n) const {
  const Entry entry = EntryAt(n);
  if (!entry.option) return nullptr;
  if (!entry.option->legacy()) return &entry.option->name;
  const std::vector<uint16_t> indices = needs_.LegacyDeviceIndices(*entry.option);
  if (entry.device < indices.size()) {
    if (std::optional<String> name = needs_.LegacyDeviceName(indices[entry.device]))
      return &deviceNames_.emplace_back(std::move(*name));
  }
  return &entry.option->name;
}
