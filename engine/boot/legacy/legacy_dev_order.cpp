#include "engine/boot/legacy/legacy_dev_order.h"

#include <cstring>

using namespace legacy_order;

Result<LegacyGroup> LegacyGroupAt(Bytes image, size_t offset) {
  ByteReader reader(image);
  TRY(reader.Seek(offset));
  LegacyGroup group{offset, TRY(reader.U32()), {}};
  const uint16_t length = TRY(reader.U16());
  // The stored rule is a length that is non-zero and below the variable's size; the group must also end inside
  // the variable and hold whole entries, or its entries would be read from beyond it.
  if (length < kLengthFieldSize || length >= image.size() || length % kEntrySize != 0) return EFI_VOLUME_CORRUPTED;
  const size_t entryCount = length / kEntrySize - 1;
  if (reader.Remaining() < entryCount * kEntrySize) return EFI_VOLUME_CORRUPTED;
  for (size_t i = 0; i < entryCount; ++i) group.entries.push_back(TRY(reader.U16()));
  return group;
}

LegacyOrderGroups LegacyDevOrderParse(Bytes image) {
  LegacyOrderGroups result;
  size_t offset = 0;
  while (image.size() - offset >= kHeaderSize) {
    Result<LegacyGroup> group = LegacyGroupAt(image, offset);
    if (!group) {
      result.intact = false;
      break;
    }
    offset += group->Size();
    result.groups.push_back(*std::move(group));
  }
  return result;
}

void LegacyGroupAppend(std::vector<uint8_t>& image, uint32_t type, std::span<const uint16_t> entries) {
  ByteWriter writer;
  writer.U32(type).U16(static_cast<uint16_t>(kLengthFieldSize + entries.size() * kEntrySize));
  for (uint16_t entry : entries) writer.U16(entry);
  image.insert(image.end(), writer.View().begin(), writer.View().end());
}

void BbsTable::SetPriority(size_t index, uint16_t priority) {
  if (!Has(index)) return;
  (void)WriteAt(records_.subspan(index * bbs::kRecordSize, bbs::kRecordSize), bbs::kBootPriority, priority);
}

uint32_t BbsTable::DescriptionAddress(size_t index) const {
  return uint32_t{Field<uint16_t>(index, bbs::kDescSegment)} * bbs::kSegmentScale +
         Field<uint16_t>(index, bbs::kDescOffset);
}

Handle BbsTable::ControllerHandle(size_t index) const {
  const uint64_t raw = Field<uint64_t>(index, bbs::kHandle);
  Handle handle;
  std::memcpy(&handle, &raw, sizeof(handle));
  return handle;
}
