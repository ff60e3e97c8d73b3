/*
 * Checks the three fields behind the date and time pickers: stepping with wrap-around, their
 * texts, and writing them back into a Time record. A PickedTime copies its start values from a
 * Time, is stepped field by field, and reaches a record only through WriteInto. The day may stay
 * beyond the month's length while picking; it is put right by the next day step or on writing.
 */
#include "widgets/editors/picked_time.h"

#include <gtest/gtest.h>

namespace {

// The clock fields stay zero, so a test that needs them sets them itself.
Time Date(uint16_t year, uint8_t month, uint8_t day) {
  Time time{};
  time.year = year;
  time.month = month;
  time.day = day;
  return time;
}

Time Clock(uint8_t hour, uint8_t minute, uint8_t second) {
  Time time{};
  time.hour = hour;
  time.minute = minute;
  time.second = second;
  return time;
}

// The fields go by their place in the picker: the first is the day of a date but the hour of a
// time. These names are for dates only.
constexpr size_t kDay = PickedTime::kFirst;
constexpr size_t kMonth = PickedTime::kSecond;
constexpr size_t kYear = PickedTime::kThird;

TEST(PickedTime, DaysWrapAtTheLengthOfThePickedMonth) {
  struct Case {
    Time date;
    bool up;
    int32_t day;
  };
  // February shows the leap rule for full centuries: 2000 divides by 400 and has 29 days, 2100
  // does not and has 28. The month's length is taken from the picked year and month at each step.
  const Case cases[] = {
      {Date(2000, 2, 28), true, 29},  {Date(2000, 2, 29), true, 1},  {Date(2000, 2, 1), false, 29},
      {Date(2100, 2, 28), true, 1},   {Date(2100, 2, 1), false, 28}, {Date(2024, 12, 31), true, 1},
      {Date(2024, 4, 31), false, 30},  // a day beyond the month steps onto its last
      {Date(2024, 1, 5), false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.date.year << "-" << int{c.date.month} << "-" << int{c.date.day});
    PickedTime picked(PickerKind::Date, c.date);
    c.up ? picked.StepUp(kDay) : picked.StepDown(kDay);
    EXPECT_EQ(picked.Value(kDay), c.day);
  }
}

TEST(PickedTime, MonthsYearsAndClockFieldsWrapAtTheirEnds) {
  // Years run from 1990 to 2100, so one step up from 2100 gives 1990 and one step down leads back.
  // No carry goes from field to field: the month passing 12 leaves the year alone.
  PickedTime date(PickerKind::Date, Date(2100, 12, 15));
  date.StepUp(kYear);
  date.StepUp(kMonth);
  EXPECT_EQ(date.Value(kYear), 1990);
  EXPECT_EQ(date.Value(kMonth), 1);
  date.StepDown(kYear);
  date.StepDown(kMonth);
  EXPECT_EQ(date.Value(kYear), 2100);
  EXPECT_EQ(date.Value(kMonth), 12);

  // The seconds go from 59 to 0 without adding a minute.
  PickedTime time(PickerKind::Time, Clock(0, 0, 59));
  time.StepDown(PickedTime::kFirst);
  time.StepDown(PickedTime::kSecond);
  time.StepUp(PickedTime::kThird);
  EXPECT_EQ(time.Value(PickedTime::kFirst), 23);
  EXPECT_EQ(time.Value(PickedTime::kSecond), 59);
  EXPECT_EQ(time.Value(PickedTime::kThird), 0);
}

TEST(PickedTime, ChangingTheMonthKeepsTheDayButNo31AprilIsWritten) {
  PickedTime picked(PickerKind::Date, Date(2024, 3, 31));
  picked.StepUp(kMonth);
  // The picker still holds 31 although April has 30 days, so stepping on to May would not lose the
  // day.
  EXPECT_EQ(picked.Value(kDay), 31);
  Time written = Date(2024, 3, 31);
  picked.WriteInto(written);
  EXPECT_EQ(written.month, 4);
  // Writing puts the day at the month's last, and the record never receives 31 April.
  EXPECT_EQ(written.day, 30);
  // From a day beyond the month, up gives 1.
  picked.StepUp(kDay);
  EXPECT_EQ(picked.Value(kDay), 1);
}

TEST(PickedTime, FieldTextsHaveTheirFixedShapes) {
  const PickedTime date(PickerKind::Date, Date(2024, 3, 5));
  // Two digits with a space on each side fill four characters, as wide as a year.
  EXPECT_EQ(date.Text(kDay), u" 05 ");
  EXPECT_EQ(date.Text(kMonth), u" 03 ");
  EXPECT_EQ(date.Text(kYear), u"2024");
  const PickedTime time(PickerKind::Time, Clock(9, 5, 7));
  EXPECT_EQ(time.Text(PickedTime::kFirst), u" 09 ");
  // The last field of a time carries no spaces.
  EXPECT_EQ(time.Text(PickedTime::kThird), u"07");
  // A value wider than its field is cut to four characters.
  EXPECT_EQ(PickedTime(PickerKind::Date, Date(2024, 3, 200)).Text(kDay), u" 200");
}

TEST(PickedTime, WritingTouchesOnlyThePickersOwnFields) {
  Time record = Date(2024, 6, 10);
  // An hour unlike the picker's 22, so the check below proves it was overwritten while the date
  // stayed.
  record.hour = 11;
  PickedTime time(PickerKind::Time, Clock(22, 30, 15));
  time.WriteInto(record);
  EXPECT_EQ(record.year, 2024);
  EXPECT_EQ(record.day, 10);
  EXPECT_EQ(record.hour, 22);
  EXPECT_EQ(record.minute, 30);
  EXPECT_EQ(record.second, 15);
}

}  // namespace
