// Discovery frames from outside, fed to a discovery waiting for an offer and to one waiting for its session: no
// frame crashes it, and nothing it sends passes a frame's size.
#include "update/net/pppoe.h"

namespace {

constexpr MacAddress kOwn = {0x52, 0x54, 0x00, 0x12, 0x34, 0x56};

struct Sink : PppoeFrameSink {
  void SendFrame(Bytes frame) override {
    if (frame.size() > kPppoeHeaderSize + kPppoePayloadLimit) __builtin_trap();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Sink sink;
  PppoeDiscovery discovery(sink, kOwn);
  discovery.Start();
  // The input is a run of frames, each after two bytes of big-endian length.
  for (size_t at = 0; at + 2 <= size;) {
    const size_t length = std::min<size_t>(size_t{data[at]} << 8 | data[at + 1], size - at - 2);
    const Bytes frame(data + at + 2, length);
    discovery.OnDiscoveryFrame(frame);
    if (const auto parsed = PppoeParseFrame(frame)) (void)discovery.IsOurSessionFrame(*parsed);
    discovery.OnTimer();
    at += 2 + length;
  }
  discovery.Terminate();
  return 0;
}
