// IPCP, which gives the client its IPv4 address and DNS servers: we ask with 0.0.0.0 and take what the peer's Nak
// suggests, stop asking for a DNS server that it refuses, and keep the address that the peer names for itself apart
// from ours.
#pragma once

#include "update/net/net_types.h"
#include "update/net/ppp_automaton.h"

enum class IpcpOptionType : uint8_t { IpAddress = 3, PrimaryDns = 129, SecondaryDns = 131 };

class Ipcp : public PppNegotiation {
 public:
  Ipcp(PppPacketSink& sink, uint8_t& identifiers) : automaton_(kPppIpcp, "IPCP", *this, sink, identifiers) {}

  PppAutomaton& automaton() { return automaton_; }
  const PppAutomaton& automaton() const { return automaton_; }
  const Ipv4Address& Address() const { return address_; }
  const Ipv4Address& PeerAddress() const { return peerAddress_; }
  const Ipv4Address& PrimaryDns() const { return primaryDns_; }
  const Ipv4Address& SecondaryDns() const { return secondaryDns_; }

  std::vector<uint8_t> RequestOptions() override;
  Result<LcpRequestAnswer> CheckRequest(Bytes options) override;
  Status TakeNak(Bytes options) override;
  Status TakeReject(Bytes options) override;

 private:
  PppAutomaton automaton_;
  Ipv4Address address_{};
  Ipv4Address peerAddress_{};
  Ipv4Address primaryDns_{};
  Ipv4Address secondaryDns_{};
  bool askPrimaryDns_ = true;
  bool askSecondaryDns_ = true;
};
