#include "forms/calendar/day_of_week.h"

namespace {

constexpr int64_t kMonthsInYear = 12;
constexpr int64_t kDaysInWeek = 7;
constexpr int64_t kYearsInCentury = 100;

}  // namespace

int64_t DateDayOfWeek(const Time& time) {
  // Counting from March puts the leap day at the end of the counted year.
  int64_t month = int64_t{time.month} - 2;
  int64_t year = time.year;
  if (month <= 0) {
    month += kMonthsInYear;
    year -= 1;
  }
  const int64_t yearOfCentury = year % kYearsInCentury;
  const int64_t century = year / kYearsInCentury;
  // The century's term is 5c rather than the usual -2c: the same modulo 7, and it keeps the sum from going negative.
  return (time.day + (13 * month - 1) / 5 + yearOfCentury + yearOfCentury / 4 + century / 4 + 5 * century) %
         kDaysInWeek;
}
