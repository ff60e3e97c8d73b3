#include "widgets/editors/picked_time.h"

#include <algorithm>

#include "gui/nodes/widget_events.h"
#include "uefi/format.h"

namespace {

constexpr int32_t kFirstDay = 1;
constexpr int32_t kLongestMonth = 31;
constexpr int32_t kFirstMonth = 1;
constexpr int32_t kLastMonth = 12;
constexpr int32_t kLastHour = 23;
constexpr int32_t kLastMinute = 59;
constexpr int32_t kLastSecond = 59;

// A field's label holds at most this many characters.
constexpr size_t kFieldTextLength = 4;

}  // namespace

PickedTime::PickedTime(PickerKind kind, const Time& time) : kind_(kind) {
  if (kind == PickerKind::Date)
    values_ = {time.day, time.month, time.year};
  else
    values_ = {time.hour, time.minute, time.second};
}

int32_t PickedTime::LastDay() const {
  const int32_t month = values_[kSecond];
  if (month < kFirstMonth || month > kLastMonth) return kLongestMonth;
  return DaysInMonth(static_cast<uint16_t>(values_[kThird]), static_cast<uint8_t>(month));
}

PickedTime::Range PickedTime::RangeOf(size_t field) const {
  if (kind_ == PickerKind::Date) {
    switch (field) {
      case kFirst: return {kFirstDay, LastDay()};
      case kSecond: return {kFirstMonth, kLastMonth};
      default: return {kFirstYear, kLastYear};
    }
  }
  switch (field) {
    case kFirst: return {0, kLastHour};
    case kSecond: return {0, kLastMinute};
    default: return {0, kLastSecond};
  }
}

// A value outside its range, as a record may hold one, steps onto the range's nearer wrap point: up to the first,
// down to the last.
void PickedTime::StepUp(size_t field) {
  const Range range = RangeOf(field);
  int32_t& value = values_[field];
  value = value >= range.last || value < range.first ? range.first : value + 1;
}

void PickedTime::StepDown(size_t field) {
  const Range range = RangeOf(field);
  int32_t& value = values_[field];
  value = value <= range.first || value > range.last ? range.last : value - 1;
}

String PickedTime::Text(size_t field) const {
  const int32_t value = values_[field];
  String text;
  if (field == kThird)
    text = kind_ == PickerKind::Date ? StrFormat(u"%04d", value) : StrFormat(u"%02d", value);
  else
    text = StrFormat(u" %02d ", value);
  if (text.size() > kFieldTextLength) text.resize(kFieldTextLength);
  return text;
}

void PickedTime::WriteInto(Time& time) const {
  if (kind_ == PickerKind::Time) {
    time.hour = static_cast<uint8_t>(values_[kFirst]);
    time.minute = static_cast<uint8_t>(values_[kSecond]);
    time.second = static_cast<uint8_t>(values_[kThird]);
    return;
  }
  time.day = static_cast<uint8_t>(std::min(values_[kFirst], LastDay()));
  time.month = static_cast<uint8_t>(values_[kSecond]);
  time.year = static_cast<uint16_t>(values_[kThird]);
}
