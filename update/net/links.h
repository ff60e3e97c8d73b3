// The transports under the DNS and HTTP clients, as the clients need them: one datagram or one stream fragment at a
// time, and every wait bounded. The firmware's are over UDP4 and TCP4; host tests script their own peers.
#pragma once

#include <string_view>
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

void LogRouteTable(std::string_view title, size_t size);
// Logs one route as the links add it, each address as the 32-bit word its bytes make in memory.
void LogRoute(size_t index, const Ipv4Route& route);

// Adds the routes that have a gateway through `add`, logging the table under `title` ("DNS Route"); stops at the
// first failure, which is returned.
template <typename AddRoute>
Status AddRoutes(std::string_view title, const std::vector<Ipv4Route>& routes, AddRoute add) {
  LogRouteTable(title, routes.size());
  for (size_t index = 0; index < routes.size(); ++index) {
    const Ipv4Route& route = routes[index];
    if (route.gateway == Ipv4Address{}) continue;
    TRY(add(route));
    LogRoute(index, route);
  }
  return EFI_SUCCESS;
}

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
