// The DNS client's datagram link over a UDP4 child of one NIC: configured from our address to the server's port,
// with the routes of the address configuration, and with every send and receive bounded by `kNetWaitTicks`.
#pragma once

#include <memory>
#include <string_view>

#include "uefi/event.h"
#include "uefi/udp4.h"
#include "update/net/links.h"
#include "update/net/network_child.h"

class Udp4Link : public DatagramLink {
  struct Key {
    explicit Key() = default;
  };

 public:
  // A child of the UDP4 service on `nic`, opened by `agent`. Fails with the first failing step's status.
  static Result<std::unique_ptr<Udp4Link>> Open(Handle nic, Handle agent, const LinkEndpoints& endpoints);
  explicit Udp4Link(Key) {}
  ~Udp4Link() override;

  Status Send(Bytes datagram) override;
  Result<std::vector<uint8_t>> Receive() override;

 private:
  Status Configure(const LinkEndpoints& endpoints);
  Status AddRoutes(const std::vector<Ipv4Route>& routes);
  // Polls until `done` is set by the token's event, or cancels the token when the wait ends first; logs the token's
  // status with `statusLine` whenever it changes.
  Status WaitFor(const volatile bool& done, Udp4CompletionToken& token, std::string_view statusLine);

  NetworkChild child_;
  Udp4Protocol* udp_ = nullptr;
  Event transmitEvent_;
  Event receiveEvent_;
  volatile bool transmitted_ = false;
  volatile bool received_ = false;
};
