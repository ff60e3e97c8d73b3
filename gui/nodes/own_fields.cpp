#include "gui/nodes/own_fields.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<uint32_t, PageOwnValues::kTextFields> kTextFieldItems = {0x1001F, 0x10039, 0x1003A, 0x1004B};
constexpr uint32_t kFirstSlotItem = 0x1003B;
constexpr uint32_t kFirstTimeItem = 0x10020;

// Three slots hold numbers up to 223, every other one a full byte.
constexpr std::array<size_t, 3> kNarrowSlots = {0x1003B - kFirstSlotItem, 0x10043 - kFirstSlotItem,
                                                0x10047 - kFirstSlotItem};
constexpr uint16_t kNarrowSlotLimit = 223;
constexpr uint16_t kSlotLimit = 255;

constexpr std::array<TimeField, 6> kTimeFields = {TimeField::Year, TimeField::Month,  TimeField::Day,
                                                  TimeField::Hour, TimeField::Minute, TimeField::Second};

}  // namespace

std::optional<size_t> OwnTextField(ItemSubKind subKind) {
  const auto found = std::ranges::find(kTextFieldItems, static_cast<uint32_t>(subKind));
  if (found == kTextFieldItems.end()) return std::nullopt;
  return static_cast<size_t>(found - kTextFieldItems.begin());
}

std::optional<size_t> OwnValueSlot(ItemSubKind subKind) {
  const auto value = static_cast<uint32_t>(subKind);
  if (value < kFirstSlotItem || value >= kFirstSlotItem + PageOwnValues::kValueSlots) return std::nullopt;
  return value - kFirstSlotItem;
}

uint16_t OwnSlotLimit(size_t slot) {
  return std::ranges::find(kNarrowSlots, slot) != kNarrowSlots.end() ? kNarrowSlotLimit : kSlotLimit;
}

std::optional<TimeField> OwnTimeField(ItemSubKind subKind) {
  const auto value = static_cast<uint32_t>(subKind);
  if (value < kFirstTimeItem || value >= kFirstTimeItem + kTimeFields.size()) return std::nullopt;
  return kTimeFields[value - kFirstTimeItem];
}

uint16_t TimeFieldValue(const Time& time, TimeField field) {
  switch (field) {
    case TimeField::Year: return time.year;
    case TimeField::Month: return time.month;
    case TimeField::Day: return time.day;
    case TimeField::Hour: return time.hour;
    case TimeField::Minute: return time.minute;
    case TimeField::Second: return time.second;
  }
  return 0;
}

void StoreFieldText(PageOwnValues::TextField& field, Bytes utf16) {
  field.text.clear();
  for (size_t at = 0; at + 1 < utf16.size() && field.text.size() < field.limit; at += sizeof(char16_t)) {
    const auto character = static_cast<char16_t>(utf16[at] | utf16[at + 1] << 8);
    if (character == 0) break;
    field.text.push_back(character);
  }
}
