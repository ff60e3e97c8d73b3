// The processor's time-stamp counter, and the firmware's Stall to measure it against.
#include "gui/time/clock.h"
#include "uefi/system_table.h"

namespace {

class ProcessorCounter final : public CounterSource {
 public:
  uint64_t Read() override {
    uint32_t low;
    uint32_t high;
    __asm__ volatile("rdtsc" : "=a"(low), "=d"(high));
    return uint64_t{high} << 32 | low;
  }
  void Stall(uint32_t microseconds) override { gBoot->Stall(microseconds); }
};

}  // namespace

CounterSource& PlatformCounter() {
  static ProcessorCounter counter;
  return counter;
}
