// The graphical layer's clock: milliseconds derived from the processor's time-stamp counter. The counter's rate is
// measured once, against the firmware's Stall, and kept; the conversion keeps every product within 64 bits, however
// long the machine has run.
#pragma once

#include <cstdint>

// Where the counter comes from: the processor in the firmware, the virtual clock on the host, or a test's own.
class CounterSource {
 public:
  virtual uint64_t Read() = 0;
  virtual void Stall(uint32_t microseconds) = 0;

 protected:
  ~CounterSource() = default;
};

// The counter of this build.
CounterSource& PlatformCounter();

// Makes the clock read `source` (null: the platform's) and measure its rate again on next use.
void ClockUseSource(CounterSource* source);

uint64_t ClockCounter();
// Counter ticks per second. Measured over `kCalibrationMicroseconds` on the first call; never 0.
uint64_t TscTicksPerSecond();
uint64_t GuiTicksToMs(uint64_t counter);
uint64_t GuiTicksToNs(uint64_t counter);
// `GuiTicksToMs` of the counter now.
uint64_t GuiNowMs();

// Long enough that the firmware's Stall, which may round to its own timer, cannot make the rate far off.
inline constexpr uint32_t kCalibrationMicroseconds = 10'000;
// Taken when the counter did not move while the clock was measured, so that nothing divides by zero: a nominal
// 1 GHz.
inline constexpr uint64_t kFallbackTicksPerSecond = 1'000'000'000;
