// The hand-off block list that the earlier boot phase leaves behind: a bounded walk over it.
#pragma once

#include <optional>
#include <vector>

#include "uefi/guid.h"

inline constexpr Guid kHobListGuid = "7739F24C-93D7-11D4-9A3A-0090273FC14D"_guid;

enum class HobType : uint16_t {
  Handoff = 0x0001,
  MemoryAllocation = 0x0002,
  ResourceDescriptor = 0x0003,
  GuidExtension = 0x0004,
  FirmwareVolume = 0x0005,
  Cpu = 0x0006,
  MemoryPool = 0x0007,
  FirmwareVolume2 = 0x0009,
  UefiCapsule = 0x000B,
  FirmwareVolume3 = 0x000C,
  Unused = 0xFFFE,
  EndOfList = 0xFFFF,
};

struct HobHeader {
  HobType type;
  uint16_t length;
  uint32_t reserved;
};
static_assert(sizeof(HobHeader) == 8);

// The first record of the list.
struct HandoffInfoTable {
  HobHeader header;
  uint32_t version;
  uint32_t bootMode;
};

// A HOB as found in the list: its type and its bytes after the header.
struct Hob {
  HobType type;
  Bytes body;
};

// Every record of the list in order, up to the end record. A record that claims less than its header, or the
// list running past `kHobListLimit` bytes, ends the walk.
std::vector<Hob> HobList(const void* list);
inline constexpr size_t kHobListLimit = 16 * kMiB;

// The boot mode of the hand-off record, when there is a list.
std::optional<uint32_t> HobBootMode();
