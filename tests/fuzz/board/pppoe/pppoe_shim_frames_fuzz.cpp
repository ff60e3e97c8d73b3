// Frames from either side of the PPPoE shim: whatever arrives, what it sends or hands up stays within a frame and
// carries no more than the datagram that came in.
#include "board/pppoe/pppoe_shim_frames.h"

namespace {

constexpr OrbaPppoeData kSession = {.valid = 1,
                                    .clientAddress = {0x52, 0x54, 0x00, 0x12, 0x34, 0x56},
                                    .serverAddress = {0x52, 0x54, 0x00, 0xAC, 0x00, 0x01},
                                    .versionType = 0x11,
                                    .sessionId = {0x2A, 0x01}};
// A session frame adds its PPPoE header and the PPP protocol to the datagram.
constexpr size_t kSessionOverhead = 8;
constexpr size_t kLargestFrame = kEthernetHeaderSize + kPppoeShimMtu + kSessionOverhead;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Bytes frame(data, size);
  const ShimOutgoing out = PppoeShimOutgoing(frame, kSession);
  if (out.action == ShimAction::Drop && !out.frame.empty()) __builtin_trap();
  if (out.action == ShimAction::Send &&
      (out.frame.size() > kLargestFrame || out.frame.size() > size + kSessionOverhead)) {
    __builtin_trap();
  }
  if (const auto in = PppoeShimIncoming(frame, kSession); in && in->size() > size) __builtin_trap();
  return 0;
}
