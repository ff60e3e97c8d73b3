#include "engine/boot/legacy/legacy_links.h"

std::optional<LegacyOptionGroup> LegacyGroupsLink::GroupOf(uint16_t number) {
  const BootOption* option = options_.BootOptionFind(number);
  if (!option) return std::nullopt;
  LegacyOptionGroup group{option->legacyOffset, {}};
  if (!option->legacy()) return group;
  for (const BbsDeviceEntry& device : legacy_.DevicesOf(number)) group.devices.push_back(device.index);
  return group;
}

bool LegacyGroupsLink::IsLegacy(uint16_t number) {
  const BootOption* option = options_.BootOptionFind(number);
  return option && option->legacy();
}

void LegacyGroupsLink::SetLegacyOffset(uint16_t number, uint64_t offset) {
  if (BootOption* option = options_.BootOptionFind(number)) option->legacyOffset = offset;
}

std::vector<uint8_t> LegacyGroupsLink::DevicePathOf(uint16_t bbsIndex) {
  const OwnedDevicePath path = legacy_.ControllerPath(bbsIndex);
  if (path.empty()) return {};
  return {path.bytes().begin(), path.bytes().end()};
}

std::optional<uint16_t> LegacyGroupsLink::SelectedNumber() {
  const BootOption* option = legacy_.SelectedLegacyOption();
  if (!option) return std::nullopt;
  return option->number;
}

std::optional<std::vector<uint8_t>> LegacyGroupsLink::FollowBootOrder(Bytes defaults) {
  // The image is replaced only when every BootOrder entry was understood; otherwise the defaults give no order.
  std::vector<uint8_t> image;
  if (Failed(legacy_.LegacyDevOrderFollowBootOrder(image, defaults)) || image.empty()) return std::nullopt;
  return image;
}
