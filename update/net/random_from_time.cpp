#include "update/net/random_from_time.h"

namespace {
constexpr uint32_t kHourComplement = 255;
constexpr unsigned kHourShift = 24;
constexpr unsigned kDayShift = 16;
constexpr unsigned kMinuteShift = 8;
constexpr unsigned kYearShift = 7;
}  // namespace

uint32_t PPPOE_RandomFromTime(const Time& now) {
  const uint32_t clock = (kHourComplement - now.hour) << kHourShift | uint32_t{now.day} << kDayShift |
                         uint32_t{now.minute} << kMinuteShift | now.second;
  return clock ^ uint32_t { now.year } << kYearShift ^ now.nanosecond;
}
