// PPP packets from outside: any session payload is read by its own length or refused, and any option list is
// answered with options taken from it or of our own, or refused.
#include "update/net/ppp_packet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Bytes input(data, size);
  if (const auto packet = PppParsePacket(input)) {
    if (packet->data.size() + kPppHeaderSize + sizeof(uint16_t) > size) __builtin_trap();
    (void)LcpCheckConfigureRequest(packet->data, 0x11223344, 0x55667788);
  }
  const auto answer = LcpCheckConfigureRequest(input, 0x11223344, 0x55667788);
  if (answer && answer->code == PppCode::ConfigureAck && answer->options.size() != size) __builtin_trap();
  return 0;
}
