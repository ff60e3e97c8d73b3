#include "uefi/hob.h"

#include "uefi/bytes.h"
#include "uefi/system_table.h"

std::vector<Hob> HobList(const void* list) {
  std::vector<Hob> hobs;
  if (!list) return hobs;
  // The list lies in memory that the firmware vouches for, but its records still bound the walk.
  ByteReader reader(Bytes(static_cast<const uint8_t*>(list), kHobListLimit));
  while (true) {
    const size_t start = reader.Position();
    const auto header = reader.Read<HobHeader>();
    if (!header || header->type == HobType::EndOfList || header->length < sizeof(HobHeader)) break;
    const auto body = reader.Bytes(header->length - sizeof(HobHeader));
    if (!body) break;
    hobs.push_back({header->type, *body});
    if (Failed(reader.Seek(AlignUp(start + header->length, sizeof(uint64_t))))) break;
  }
  return hobs;
}

std::optional<uint32_t> HobBootMode() {
  for (const Hob& hob : HobList(ConfigurationTableFind(kHobListGuid))) {
    if (hob.type != HobType::Handoff) continue;
    const auto mode = ReadAt<uint32_t>(hob.body, offsetof(HandoffInfoTable, bootMode) - sizeof(HobHeader));
    if (mode) return *mode;
  }
  return std::nullopt;
}
