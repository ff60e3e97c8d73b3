// On the host the counter runs on the firmware life's virtual clock, at a rate like a real processor's, so that the
// clock moves only when the code stalls or a test advances the time.
#include "gui/time/clock.h"
#include "tests/support/host_firmware.h"

namespace {

// Counter ticks per 100 ns unit of the virtual clock: a 3 GHz processor.
constexpr uint64_t kTicksPerClockUnit = 300;

class VirtualCounter final : public CounterSource {
 public:
  uint64_t Read() override {
    if (!HostFirmware::Alive()) return 0;
    return HostFirmware::Current().events().now().hundredsOfNanoseconds * kTicksPerClockUnit;
  }
  void Stall(uint32_t microseconds) override {
    if (HostFirmware::Alive()) gBoot->Stall(microseconds);
  }
};

}  // namespace

CounterSource& PlatformCounter() {
  static VirtualCounter counter;
  return counter;
}
