#include "forms/calendar/day_of_week.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

Time Date(uint16_t year, uint8_t month, uint8_t day) { return {.year = year, .month = month, .day = day}; }

TEST(DateDayOfWeek, KnownDates) {
  const struct {
    Time date;
    int64_t weekday;
  } cases[] = {
      {Date(2000, 1, 1), 6}, {Date(2000, 2, 29), 2}, {Date(2000, 3, 1), 3},   {Date(2024, 12, 25), 3},
      {Date(1900, 1, 1), 1}, {Date(1, 1, 1), 1},     {Date(9999, 12, 31), 5}, {Date(1900, 3, 1), 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateDayOfWeek(c.date), c.weekday) << c.date.year << "-" << int{c.date.month} << "-" << int{c.date.day};
  }
}

TEST(DateDayOfWeek, EveryDateOfTheGregorianCalendarAgreesWithTheStandardLibrary) {
  using namespace std::chrono;
  for (sys_days day = sys_days{year{1} / January / 1}; day <= sys_days{year{9999} / December / 31}; day += days{1}) {
    const year_month_day date{day};
    const Time time = Date(static_cast<uint16_t>(int{date.year()}), static_cast<uint8_t>(unsigned{date.month()}),
                           static_cast<uint8_t>(unsigned{date.day()}));
    ASSERT_EQ(DateDayOfWeek(time), weekday{day}.c_encoding()) << int{date.year()} << "-" << unsigned{date.month()};
  }
}

TEST(DateDayOfWeek, OutOfRangeFieldsStillGiveAWeekday) {
  for (const Time time : {Date(0, 1, 1), Date(0, 2, 31), Date(0, 0, 0), Date(65535, 255, 255), Date(0, 13, 0)}) {
    const int64_t weekday = DateDayOfWeek(time);
    EXPECT_GE(weekday, 0);
    EXPECT_LE(weekday, 6);
  }
}

}  // namespace
