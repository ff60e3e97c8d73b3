// The transports under the DNS and HTTP clients, as the clients need them: one datagram or one stream fragment at a
// time, and every wait bounded. The firmware's are over UDP4 and TCP4; host tests script their own peers.
#pragma once

#include <vector>

#include "uefi/status.h"
#include "update/net/net_types.h"

// How long any one network wait lasts before it gives up: 10 s, in the timer's 100 ns units.
inline constexpr uint64_t kNetWaitTicks = 100'000'000;

struct Ipv4Route {
  Ipv4Address subnet;
  Ipv4Address mask;
  Ipv4Address gateway;
};

// Where a link runs from and to, and the routes of the address configuration (those without a gateway are on-link
// and need no route).
struct LinkEndpoints {
  Ipv4Address station;
  Ipv4Address subnetMask;
  Ipv4Address server;
  uint16_t serverPort;
  std::vector<Ipv4Route> routes;
};

class DatagramLink {
 public:
  virtual ~DatagramLink() = default;
  // Sends one datagram to the link's peer and waits until it has left.
  virtual Status Send(Bytes datagram) = 0;
  // The next datagram from the peer; EFI_TIMEOUT when none came within the wait.
  virtual Result<std::vector<uint8_t>> Receive() = 0;
};

class StreamLink {
 public:
  virtual ~StreamLink() = default;
  virtual Status Send(Bytes data) = 0;
  // The next bytes that arrived, valid until the next call; EFI_CONNECTION_FIN once the peer has closed, EFI_TIMEOUT
  // when nothing came within the wait.
  virtual Result<Bytes> Receive() = 0;
};
