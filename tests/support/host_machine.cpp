/*
 * Backs the time, reset, watchdog and monotonic-count entries of the UEFI tables with the
 * HostMachine of the current HostFirmware. The tables receive free functions, which look that
 * machine up on each call because a table entry carries no object pointer. The wall clock is not
 * stored as such: the machine keeps the second of its power-on, GetTime adds the virtual time
 * elapsed since, and SetTime shifts the starting point. Requests from code and from the watchdog
 * both end in Reset.
 */
#include "tests/support/host_machine.h"

#include "tests/support/host_firmware.h"

namespace {

constexpr int64_t kSecondsPerDay = 86'400;
constexpr uint64_t kUnitsPerSecond = Seconds(1).hundredsOfNanoseconds;
constexpr uint32_t kNanosecondsPerUnit = 100;
constexpr uint16_t kFirstYear = 1900;
constexpr uint16_t kLastYear = 9999;
constexpr int16_t kTimeZoneLimit = 1440;
constexpr uint8_t kDaylightBits = 0x03;
constexpr uint32_t kNanosecondsPerSecond = 1'000'000'000;
constexpr uint32_t kClockAccuracy = 50'000'000;  // 50 parts per million, in the unit of TimeCapabilities.

HostMachine& Machine() { return HostFirmware::Current().machine(); }

Status EFIAPI GetTime(Time* time, TimeCapabilities* capabilities) { return Machine().GetTime(time, capabilities); }
Status EFIAPI SetTime(const Time* time) { return Machine().SetTime(time); }
void EFIAPI ResetSystem(ResetType type, Status status, size_t dataSize, const void* data) {
  // A null pointer becomes an empty span whatever size came with it, since Reset copies the whole
  // range.
  Machine().Reset(type, status, {static_cast<const uint8_t*>(data), data ? dataSize : 0}, false);
}
Status EFIAPI SetWatchdogTimer(size_t seconds, uint64_t, size_t, const char16_t*) {
  return Machine().SetWatchdog(seconds);
}
Status EFIAPI GetNextMonotonicCount(uint64_t* count) { return Machine().NextMonotonicCount(count); }
void EFIAPI WatchdogExpired(EventHandle, void*) { Machine().Reset(ResetType::Cold, EFI_TIMEOUT, {}, true); }

bool IsLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must lie in 1 to 12, as it indexes the table; ValidTime tests it before it calls this.
uint8_t DaysInMonth(int64_t year, uint8_t month) {
  constexpr uint8_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
  // Years start in March here, so the leap day comes last and January and February belong to the
  // year before. 2025-03-14 has era 5, year of era 25 and day of year 13: 730485 + 9144 - 719468
  // gives day 20161.
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

Time CivilFromSeconds(int64_t seconds) {
  int64_t days = seconds / kSecondsPerDay;
  int64_t rest = seconds % kSecondsPerDay;
  // Division rounds towards zero, so a negative remainder borrows a day: -1 becomes second 86399
  // of day -1, 1969-12-31 23:59:59.
  if (rest < 0) {
    rest += kSecondsPerDay;
    --days;
  }
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  // Taking out the leap days leaves years of 365 days: day 9144 of an era loses 6, which gives
  // year 25 and leaves day 13, March 14.
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
  const unsigned day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  const unsigned month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  const int64_t year = static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2);
  return {.year = static_cast<uint16_t>(year),
          .month = static_cast<uint8_t>(month),
          .day = static_cast<uint8_t>(day),
          .hour = static_cast<uint8_t>(rest / 3600),
          .minute = static_cast<uint8_t>(rest / 60 % 60),
          .second = static_cast<uint8_t>(rest % 60)};
}

int64_t SecondsOf(const Time& time) {
  return DaysFromCivil(time.year, time.month, time.day) * kSecondsPerDay + time.hour * 3600 + time.minute * 60 +
         time.second;
}

bool ValidTime(const Time& time) {
  return time.year >= kFirstYear && time.year <= kLastYear && time.month >= 1 && time.month <= 12 && time.day >= 1 &&
         time.day <= DaysInMonth(time.year, time.month) && time.hour < 24 && time.minute < 60 && time.second < 60 &&
         time.nanosecond < kNanosecondsPerSecond &&
         (time.timeZone == HostMachine::kUnspecifiedTimeZone ||
          (time.timeZone >= -kTimeZoneLimit && time.timeZone <= kTimeZoneLimit)) &&
         (time.daylight & ~kDaylightBits) == 0;
}

uint64_t SecondsSincePowerOn() {
  return HostFirmware::Current().events().now().hundredsOfNanoseconds / kUnitsPerSecond;
}

}  // namespace

HostMachine::HostMachine() : powerOnSeconds_(SecondsOf(kPowerOnTime)) {
  // The event service must exist before the machine does. The event is only created here;
  // SetWatchdog arms it.
  HostFirmware::Current().events().Create(kEventTimer | kEventNotifySignal, Tpl::Notify, WatchdogExpired, nullptr,
                                          nullptr, &watchdog_);
}

HostMachine::~HostMachine() = default;

void HostMachine::Fill(BootServices& boot, RuntimeServices& runtime) {
  boot.SetWatchdogTimer = SetWatchdogTimer;
  boot.GetNextMonotonicCount = GetNextMonotonicCount;
  // Without the qualifier the name would find the member function.
  runtime.GetTime = ::GetTime;
  runtime.SetTime = ::SetTime;
  runtime.ResetSystem = ResetSystem;
}

Status HostMachine::GetTime(Time* time, TimeCapabilities* capabilities) const {
  CheckTplAtMost(Tpl::Callback, "GetTime");
  if (!time) return EFI_INVALID_PARAMETER;
  // One reading feeds both seconds and nanoseconds, so they belong to the same instant: 15,000,000
  // units give 1 second and 500,000,000 nanoseconds.
  const uint64_t now = HostFirmware::Current().events().now().hundredsOfNanoseconds;
  *time = CivilFromSeconds(powerOnSeconds_ + static_cast<int64_t>(now / kUnitsPerSecond));
  time->nanosecond = static_cast<uint32_t>(now % kUnitsPerSecond) * kNanosecondsPerUnit;
  time->timeZone = timeZone_;
  time->daylight = daylight_;
  if (capabilities) *capabilities = {.resolution = 1, .accuracy = kClockAccuracy, .setsToZero = false};
  return EFI_SUCCESS;
}

Status HostMachine::SetTime(const Time* time) {
  CheckTplAtMost(Tpl::Callback, "SetTime");
  if (!time || !ValidTime(*time)) return EFI_INVALID_PARAMETER;
  // GetTime adds the elapsed time again, so it is taken off here: 12:00:00 set 90 seconds after
  // power-on stores 11:58:30.
  powerOnSeconds_ = SecondsOf(*time) - static_cast<int64_t>(SecondsSincePowerOn());
  timeZone_ = time->timeZone;
  daylight_ = time->daylight;
  return EFI_SUCCESS;
}

void HostMachine::Reset(ResetType type, Status status, Bytes data, bool byWatchdog) {
  if (reset_) return;  // The machine is already off.
  // The data is copied, as the caller's buffer need not outlive the call. The request is stored
  // before the hook runs, so a Reset from inside the hook returns at once.
  reset_ = ResetRequest{type, status, {data.begin(), data.end()}, byWatchdog};
  HostFirmware::Current().events().PowerOff();
  if (onReset_) onReset_(*reset_);
}

Status HostMachine::SetWatchdog(size_t seconds) {
  watchdogSeconds_ = seconds;
  HostEvents& events = HostFirmware::Current().events();
  return seconds ? events.SetTimer(watchdog_, TimerDelay::Relative, Seconds(seconds).hundredsOfNanoseconds)
                 : events.SetTimer(watchdog_, TimerDelay::Cancel, 0);
}

Status HostMachine::NextMonotonicCount(uint64_t* count) {
  // A null pointer uses up no count; the first successful call yields 0.
  if (!count) return EFI_INVALID_PARAMETER;
  *count = monotonicCount_++;
  return EFI_SUCCESS;
}
