// The three numbers that the date and time pickers edit (day, month and year, or hour, minute and second), how the
// up and down buttons step each of them, how each is shown, and how they go back into a date and time record. The
// year runs from 1990 to 2100 and every field wraps at its ends; the day wraps at the length of the picked month.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "uefi/base.h"
#include "uefi/runtime_services.h"

enum class PickerKind : uint8_t { Date, Time };

class PickedTime {
 public:
  static constexpr size_t kFieldCount = 3;
  // The fields by place: the date's day, month, year; the time's hour, minute, second.
  static constexpr size_t kFirst = 0;
  static constexpr size_t kSecond = 1;
  static constexpr size_t kThird = 2;

  static constexpr uint16_t kFirstYear = 1990;
  static constexpr uint16_t kLastYear = 2100;

  // The fields of `time` that a picker of `kind` edits.
  PickedTime(PickerKind kind, const Time& time);

  PickerKind Kind() const { return kind_; }
  int32_t Value(size_t field) const { return values_[field]; }

  void StepUp(size_t field);
  void StepDown(size_t field);

  // The field as its label shows it: " 05 " for the two-digit fields with room beside them, "2024" for the year, "07"
  // for the seconds; never more than four characters.
  String Text(size_t field) const;

  // Writes the fields into `time`, each cut to the width of its member. A day beyond the picked month's length
  // becomes the month's last day, so that no 31 April leaves the picker.
  void WriteInto(Time& time) const;

 private:
  struct Range {
    int32_t first;
    int32_t last;
  };
  // The range of a field; the day's follows the picked month and year.
  Range RangeOf(size_t field) const;
  // The last day of the picked month; a month that is none still steps through 31 days.
  int32_t LastDay() const;

  PickerKind kind_;
  std::array<int32_t, kFieldCount> values_{};
};
