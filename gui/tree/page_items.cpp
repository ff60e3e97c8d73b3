#include "gui/tree/page_items.h"

#include <algorithm>

Status PageItemsRemoveIds(std::span<PageItemRecord> table, uint32_t& count, std::span<const uint32_t> ids) {
  if (table.empty() || count == 0) return EFI_UNSUPPORTED;
  std::span<PageItemRecord> records = table.first(std::min<size_t>(count, table.size()));
  for (uint32_t id : ids) {
    // The last record is the end record, never examined.
    for (size_t at = 0; at + 1 < records.size() && records[at].id != 0; ++at) {
      if (records[at].id != id) continue;
      std::move(records.begin() + static_cast<ptrdiff_t>(at) + 1, records.end(),
                records.begin() + static_cast<ptrdiff_t>(at));
      records.back() = {};
    }
  }
  size_t end = 0;
  while (end < records.size() && records[end].id != 0) ++end;
  count = static_cast<uint32_t>(std::min(end + 1, records.size()));
  return EFI_SUCCESS;
}
