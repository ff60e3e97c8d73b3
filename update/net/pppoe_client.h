// The PPPoE dial-up over one NIC, as the update flow calls it: build the client on the NIC, discover a concentrator,
// run PPP until the link has an address, and take it all down again. Frames come and go through two Managed Network
// children, one for the discovery ethertype and one for the session's; the receive notifications and a 0.5 s timer
// drive the discovery and the PPP session while the calls here poll and wait, each wait bounded.
#pragma once

#include <memory>
#include <optional>

#include "uefi/event.h"
#include "uefi/mnp.h"
#include "update/net/network_child.h"
#include "update/net/ppp_session.h"

// What IPCP settled: our address, the concentrator's own end of the link, and the DNS servers it named.
struct PppoeLinkAddresses {
  Ipv4Address local;
  Ipv4Address peer;
  Ipv4Address dnsServer;
  Ipv4Address secondaryDnsServer;
};

class PppoeClient : public PppoeFrameSink {
  struct Key {
    explicit Key() = default;
  };

 public:
  // Builds the client on `nic` for the account; EFI_ABORTED for a null NIC, EFI_INVALID_PARAMETER for an account or
  // password too long for PPP's fields, else the first failing step's status.
  static Result<std::unique_ptr<PppoeClient>> Init(Handle nic, Handle agent, std::string_view account,
                                                   std::string_view password);
  PppoeClient(Key, Handle agent, std::string_view account, std::string_view password);
  ~PppoeClient() override;

  // Waits until a concentrator grants a session: EFI_UNSUPPORTED when none does, or refuses.
  Status Discovery();
  // Runs LCP, the authentication the peer asks for, and IPCP, and publishes the session for other drivers.
  // EFI_NOT_READY before a session was granted; the others as `PppSessionStatus` gives them.
  Result<PppoeLinkAddresses> Session();
  // Ends the session (a PADT unless the concentrator ended it) and stops the timer and the receives.
  Status Stop();

  void SendFrame(Bytes frame) override;

 private:
  // One MNP child with its receive token, for one ethertype.
  struct Port {
    NetworkChild child;
    MnpProtocol* mnp = nullptr;
    Event receiveEvent;
    MnpCompletionToken token{};
    bool posted = false;
  };
  struct Transmission {
    std::vector<uint8_t> frame;
    MnpTransmitData data{};
    MnpCompletionToken token{};
    Event event;
    volatile bool done = false;
  };

  Status OpenPort(Port& port, Handle nic, uint16_t ethertype);
  Status PostReceive(Port& port);
  void OnReceived(Port& port);
  void OnTick();
  // Polls the NIC until `done` holds, or until `limit` has passed.
  template <typename Condition>
  bool WaitUntil(Condition done, Duration limit);

  Handle agent_;
  NetworkChild ip4Child_;
  Port discoveryPort_;
  Port sessionPort_;
  MacAddress own_{};
  uint32_t mediaHeaderSize_ = 0;
  // Made once the NIC has told us our address.
  std::optional<PppoeDiscovery> discovery_;
  PppCredentials credentials_;
  std::optional<PppSession> session_;
  Event timer_;
  // Each one owned apart, since MNP holds on to its token until it completes.
  std::vector<std::unique_ptr<Transmission>> transmissions_;
};
