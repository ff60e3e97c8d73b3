// LegacyDevOrder and the BBS table read from outside bytes. Any operating system can write LegacyDevOrder, so a
// group is taken only when its whole length lies inside the variable, and a BBS index is used only when the table
// has that record.
#pragma once

#include <optional>
#include <vector>

#include "engine/variables/variable_defaults.h"
#include "protocols/legacy_bios.h"
#include "uefi/bytes.h"
#include "uefi/variable.h"

// LegacyDevOrder itself is named with the defaults, which keep its default image.
inline constexpr Guid kLegacyDevOrderGuid = kLegacyDevOrderVariable.vendor;
inline constexpr Variable kLegacyDevVariable{u"LegacyDev", kLegacyDevOrderGuid};
inline constexpr Variable kLegacyGroupVariable{u"LegacyGroup", kLegacyDevOrderGuid};
inline constexpr Variable kDisabledDevsVariable{u"DisabledDevs", "B4909CF3-7B93-4751-9BD8-5BA8220B9BB2"_guid};

namespace legacy_order {
// A group: u32 type, u16 length (the length field itself and the entries), then the u16 entries.
inline constexpr size_t kTypeSize = 4;
inline constexpr size_t kHeaderSize = 6;
inline constexpr size_t kLengthFieldSize = 2;
inline constexpr size_t kEntrySize = 2;
// The type written over a group that an option has already taken during a rebuild.
inline constexpr uint32_t kTakenType = 0xFF;
// The high byte of a switched-off entry.
inline constexpr uint16_t kDisabledFlag = 0xFF00;
inline constexpr uint16_t kIndexMask = 0x00FF;
}  // namespace legacy_order

struct LegacyGroup {
  size_t offset;  // of the type field within the variable
  uint32_t type;
  std::vector<uint16_t> entries;

  size_t Size() const { return legacy_order::kHeaderSize + entries.size() * legacy_order::kEntrySize; }
};

struct LegacyOrderGroups {
  std::vector<LegacyGroup> groups;
  // False when the groups end at a malformed one: a length of 0, too short for its own field, odd, not below the
  // variable's size, or reaching past its end. A search that runs into it must stop, not read on.
  bool intact = true;
};

// The groups in stored order, up to the first malformed one; a tail too short for a group header ends the list.
LegacyOrderGroups LegacyDevOrderParse(Bytes image);
// The group at `offset`, or an error when none well-formed starts there.
Result<LegacyGroup> LegacyGroupAt(Bytes image, size_t offset);
// Appends a group in stored form.
void LegacyGroupAppend(std::vector<uint8_t>& image, uint32_t type, std::span<const uint16_t> entries);

// The BBS table as the Legacy BIOS hands it out: `count` packed records that the engine may write through.
class BbsTable {
 public:
  BbsTable() = default;
  BbsTable(MutableBytes records) : records_(records) {}

  size_t count() const { return records_.size() / bbs::kRecordSize; }
  bool Has(size_t index) const { return index < count(); }

  // Zero for an index beyond the table.
  uint16_t Priority(size_t index) const { return Field<uint16_t>(index, bbs::kBootPriority); }
  void SetPriority(size_t index, uint16_t priority);
  uint16_t DeviceType(size_t index) const { return Field<uint16_t>(index, bbs::kDeviceType); }
  uint32_t Bus(size_t index) const { return Field<uint32_t>(index, bbs::kBus); }
  uint32_t Device(size_t index) const { return Field<uint32_t>(index, bbs::kDevice); }
  uint32_t Function(size_t index) const { return Field<uint32_t>(index, bbs::kFunction); }
  uint8_t AssignedDriveNumber(size_t index) const { return Field<uint8_t>(index, bbs::kAssignedDriveNumber); }
  // The real-mode linear address of the device's ASCII description; 0 for none.
  uint32_t DescriptionAddress(size_t index) const;
  Handle ControllerHandle(size_t index) const;

 private:
  template <typename T>
  T Field(size_t index, size_t offset) const {
    if (!Has(index)) return T{};
    return ReadAt<T>(Bytes(records_).subspan(index * bbs::kRecordSize, bbs::kRecordSize), offset).ValueOr(T{});
  }

  MutableBytes records_;
};
