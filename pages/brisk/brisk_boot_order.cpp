#include "pages/brisk/brisk_boot_order.h"

#include <algorithm>

std::vector<uint16_t> BootOrderWords(Bytes order) {
  std::vector<uint16_t> words;
  words.reserve(order.size() / sizeof(uint16_t));
  for (size_t at = 0; at + 1 < order.size(); at += sizeof(uint16_t))
    words.push_back(static_cast<uint16_t>(order[at] | order[at + 1] << 8));
  return words;
}

std::vector<uint8_t> BootOrderBytes(std::span<const uint16_t> order) {
  std::vector<uint8_t> bytes;
  bytes.reserve(order.size() * sizeof(uint16_t));
  for (const uint16_t option : order) {
    bytes.push_back(static_cast<uint8_t>(option));
    bytes.push_back(static_cast<uint8_t>(option >> 8));
  }
  return bytes;
}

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
