// HTTP responses from outside, cut into fragments at places the input chooses: the reader either completes, fails or
// waits for more, holds no more than its limit and never reads past a fragment.
#include "tests/support/host_firmware.h"
#include "update/net/http.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kLimit = 4096;
  static HostFirmware* firmware = new HostFirmware;
  (void)firmware;
  if (size == 0) return 0;
  // The first byte sets the fragment size, so that heads straddle fragments.
  const size_t step = data[0] % 32 + 1;
  HttpResponseReader reader(kLimit);
  for (size_t at = 1; at < size && !reader.Done(); at += step) {
    (void)reader.Feed(Bytes(data + at, std::min(step, size - at)));
  }
  (void)reader.Closed();
  if (reader.Received() > kLimit) __builtin_trap();
  return 0;
}
