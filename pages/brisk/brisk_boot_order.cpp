#include "pages/brisk/brisk_boot_order.h"

#include <algorithm>

std::vector<size_t> BootOrderShownSlots(std::span<const uint16_t> order,
                                        const std::function<bool(uint16_t option)>& shown) {
  std::vector<size_t> slots;
  for (size_t at = 0; at < order.size(); ++at)
    if (order[at] != kBootOrderPlaceholder && shown(order[at])) slots.push_back(at);
  return slots;
}

std::optional<std::vector<uint16_t>> BootOrderFromDrag(std::span<const uint16_t> order,
                                                       std::span<const size_t> shownSlots,
                                                       std::span<const uint16_t> dragged) {
  if (dragged.size() != shownSlots.size()) return std::nullopt;
  std::vector<uint16_t> before;
  before.reserve(shownSlots.size());
  for (const size_t slot : shownSlots) {
    if (slot >= order.size()) return std::nullopt;
    before.push_back(order[slot]);
  }
  std::vector<uint16_t> after(dragged.begin(), dragged.end());
  std::ranges::sort(before);
  std::ranges::sort(after);
  if (before != after) return std::nullopt;
  std::vector<uint16_t> merged(order.begin(), order.end());
  for (size_t i = 0; i < shownSlots.size(); ++i) merged[shownSlots[i]] = dragged[i];
  return merged;
}
