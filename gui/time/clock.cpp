#include "gui/time/clock.h"

#include <bit>

#include "uefi/debug.h"

namespace {

constexpr uint64_t kMicrosecondsPerSecond = 1'000'000;
constexpr uint64_t kMillisecondsPerSecond = 1'000;
constexpr uint64_t kNanosecondsPerSecond = 1'000'000'000;
// The remainder is cut to this many bits before it is multiplied, so that the product by a billion still fits.
constexpr int kRemainderBits = 33;

CounterSource* gSource = nullptr;
uint64_t gTicksPerSecond = 0;

CounterSource& Source() { return gSource ? *gSource : PlatformCounter(); }

// counter / rate in the unit of `perSecond`, without a product that could overflow.
uint64_t Scale(uint64_t counter, uint64_t perSecond) {
  const uint64_t rate = TscTicksPerSecond();
  const uint64_t whole = counter / rate;
  const uint64_t rest = counter % rate;
  const int highest = rest == 0 ? 0 : std::bit_width(rest) - 1;
  const int shift = highest > kRemainderBits ? highest - kRemainderBits : 0;
  return whole * perSecond + ((rest >> shift) * perSecond) / (rate >> shift);
}

}  // namespace

void ClockUseSource(CounterSource* source) {
  gSource = source;
  gTicksPerSecond = 0;
}

uint64_t ClockCounter() { return Source().Read(); }

uint64_t TscTicksPerSecond() {
  if (gTicksPerSecond != 0) return gTicksPerSecond;
  CounterSource& source = Source();
  const uint64_t before = source.Read();
  source.Stall(kCalibrationMicroseconds);
  const uint64_t after = source.Read();
  gTicksPerSecond = after > before ? (after - before) * (kMicrosecondsPerSecond / kCalibrationMicroseconds) : 0;
  if (gTicksPerSecond == 0) {
    DebugPrint("The time-stamp counter did not move; the clock takes a nominal rate\n");
    gTicksPerSecond = kFallbackTicksPerSecond;
  }
  return gTicksPerSecond;
}

uint64_t GuiTicksToMs(uint64_t counter) { return Scale(counter, kMillisecondsPerSecond); }
uint64_t GuiTicksToNs(uint64_t counter) { return Scale(counter, kNanosecondsPerSecond); }
uint64_t GuiNowMs() { return GuiTicksToMs(ClockCounter()); }
