// A hostile concentrator drives the PPP session with any sequence of session payloads and timer ticks. Whatever it
// sends, the session never sends a frame that does not fit, and once the peer falls silent it reaches an outcome
// within a bounded number of ticks.
#include "tests/host/update/net/ppp_peer.h"
#include "update/net/ppp_session.h"

namespace {

using namespace ppp_peer;

// After the input: time for every restart of LCP, authentication and IPCP in turn.
constexpr unsigned kSilentTicks = 3 * kPppRestartTicks * (kPppMaxConfigure + 1);
constexpr uint8_t kTickOperation = 0xFF;
constexpr size_t kMaximumFrame = kPppoeHeaderSize + kPppoePayloadLimit;

void CheckSent(Wire& wire) {
  for (const auto& frame : wire.frames()) {
    if (frame.size() > kMaximumFrame || !PppoeParseFrame(frame)) __builtin_trap();
  }
  wire.frames().clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Wire wire;
  PppoeDiscovery discovery(wire, kClient);
  if (!GrantSession(discovery, wire)) __builtin_trap();
  const PppCredentials credentials("fuzz-user", "fuzz-password");
  uint8_t identifiers = 0;
  PppSession session(discovery, wire, kClient, credentials, 0x5EED5EED, identifiers);
  session.Start();
  // Records of {operation, payload length, payload}: 0xFF is a tick, anything else a session frame.
  ByteReader in(Bytes(data, size));
  while (!in.AtEnd()) {
    const uint8_t operation = *in.U8();
    if (operation == kTickOperation) {
      session.OnTick();
    } else {
      const auto length = in.U8();
      if (!length) break;
      const auto payload = in.Bytes(std::min<size_t>(*length, in.Remaining()));
      session.OnSessionFrame(SessionFrame(*payload));
    }
    CheckSent(wire);
  }
  for (unsigned tick = 0; tick < kSilentTicks && session.Outcome() == PppSessionOutcome::Running; ++tick) {
    session.OnTick();
    CheckSent(wire);
  }
  if (session.Outcome() == PppSessionOutcome::Running) __builtin_trap();
  return 0;
}
