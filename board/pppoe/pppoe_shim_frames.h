// What the board's PPPoE shim does to each frame between the IP stack and the NIC while a PPPoE session is up: IPv4
// leaves as PPP inside a session frame to the concentrator, the concentrator's PPP IP comes back as plain Ethernet,
// and ARP is answered here, since on a PPP link every address lies behind the concentrator. The session's ends and
// header come from the record that the network client publishes.
#pragma once

#include <optional>
#include <vector>

#include "protocols/orba_pppoe_data.h"
#include "uefi/status.h"

inline constexpr uint16_t kEthertypeIpv4 = 0x0800;
inline constexpr uint16_t kEthertypeArp = 0x0806;
inline constexpr size_t kEthernetHeaderSize = 14;
// The IP stack's MTU over the session: Ethernet's, less the PPPoE header and the PPP protocol.
inline constexpr size_t kPppoeShimMtu = 1492 - 2;

enum class ShimAction {
  Send,    // `frame` goes to the NIC in place of the IP stack's
  Answer,  // `frame` goes back up to the IP stack, and nothing is sent
  Drop,    // the frame cannot cross a PPP link
};

struct ShimOutgoing {
  ShimAction action;
  std::vector<uint8_t> frame;
};

// An Ethernet frame that the IP stack hands to the NIC. Only called while the record's valid byte is set.
ShimOutgoing PppoeShimOutgoing(Bytes frame, const OrbaPppoeData& session);
// A frame from the NIC: the Ethernet frame that the IP stack is to see for a session frame of ours carrying IP;
// nothing for any other frame, which goes on as it came.
std::optional<std::vector<uint8_t>> PppoeShimIncoming(Bytes frame, const OrbaPppoeData& session);
