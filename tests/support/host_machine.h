// The machine around a host firmware life: its wall clock, which runs on the virtual clock, the watchdog, the
// monotonic counter, and reset.
//
// ResetSystem cannot end the process or jump out of the code that called it, so it records the request, powers the
// machine off and returns: from then on no timer fires and every WaitForEvent ends at once with EFI_ABORTED, so that
// the code unwinds to its entry point. A test reads `reset()` or sets `OnReset` to act at that moment.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "uefi/boot_services.h"
#include "uefi/runtime_services.h"

struct ResetRequest {
  ResetType type;
  Status status;
  std::vector<uint8_t> data;
  // The watchdog's reset rather than the code's.
  bool byWatchdog;
};

class HostMachine {
 public:
  // The wall clock at power-on unless a test sets another.
  static constexpr Time kPowerOnTime{.year = 2025, .month = 3, .day = 14, .hour = 9, .minute = 30};
  static constexpr int16_t kUnspecifiedTimeZone = 2047;

  HostMachine();
  HostMachine(const HostMachine&) = delete;
  ~HostMachine();

  void Fill(BootServices& boot, RuntimeServices& runtime);

  const std::optional<ResetRequest>& reset() const { return reset_; }
  void OnReset(std::function<void(const ResetRequest&)> hook) { onReset_ = std::move(hook); }
  // 0 when disarmed.
  size_t watchdogSeconds() const { return watchdogSeconds_; }

  Status GetTime(Time* time, TimeCapabilities* capabilities) const;
  Status SetTime(const Time* time);
  void Reset(ResetType type, Status status, Bytes data, bool byWatchdog);
  Status SetWatchdog(size_t seconds);
  Status NextMonotonicCount(uint64_t* count);

 private:
  // Seconds since 1900-01-01 at power-on, and the sub-second part, as the wall clock would have read.
  int64_t powerOnSeconds_;
  int16_t timeZone_ = kUnspecifiedTimeZone;
  uint8_t daylight_ = 0;
  std::optional<ResetRequest> reset_;
  std::function<void(const ResetRequest&)> onReset_;
  EventHandle watchdog_ = nullptr;
  size_t watchdogSeconds_ = 0;
  uint64_t monotonicCount_ = 0;
};
