#include "engine/variables/legacy_dev_order.h"

LegacyGroups LegacyDevOrderGroups(Bytes order) {
  using namespace legacy_order;
  LegacyGroups walk;
  size_t offset = 0;
  while (offset < order.size()) {
    const auto header = Slice(order, offset, kHeaderSize);
    if (!header) break;
    const size_t length = LoadLittleEndian(header->subspan(kTypeSize));
    if (length == 0 || length >= order.size()) break;
    const size_t size = kTypeSize + length;
    const size_t kept = std::min(size, order.size() - offset);
    walk.groups.push_back({offset, kept, static_cast<uint32_t>(LoadLittleEndian(header->first(kTypeSize)))});
    if (kept < size) break;
    offset += size;
  }
  walk.wellFormed = offset == order.size();
  return walk;
}
