// The layout of LegacyDevOrder and its default: one group for each BBS device type, each a u32 type, a u16 length
// that counts itself and the device indices, then the u16 device indices.
#pragma once

#include <vector>

#include "uefi/bytes.h"

namespace legacy_order {
inline constexpr size_t kTypeSize = sizeof(uint32_t);
inline constexpr size_t kHeaderSize = kTypeSize + sizeof(uint16_t);
inline constexpr size_t kDeviceSize = sizeof(uint16_t);
// Device indices at or above this are switched off; the BBS index is the low byte.
inline constexpr uint16_t kFirstSwitchedOffDevice = 0x100;
inline constexpr uint16_t kBbsIndexMask = 0xFF;
inline constexpr uint32_t kHardDiskType = 2;
}  // namespace legacy_order

struct LegacyGroupPlace {
  size_t offset;
  size_t size;  // header and devices; the last group is cut at the order's end
  uint32_t type;

  size_t devicesOffset() const { return offset + legacy_order::kHeaderSize; }
  size_t devicesEnd() const { return offset + size; }
};

struct LegacyGroups {
  std::vector<LegacyGroupPlace> groups;
  // False when the walk stopped at a length of 0, a length not below the order's size, or a cut group.
  bool wellFormed = true;
};

LegacyGroups LegacyDevOrderGroups(Bytes order);
