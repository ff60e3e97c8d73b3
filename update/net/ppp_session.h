// One PPP link over a granted PPPoE session, from LCP through the authentication that the peer asks for to IPCP,
// driven by received session frames and the 0.5 s tick. Every step is bounded, and a PADT from the concentrator ends
// the link at once, so the caller's wait for an outcome always ends.
#pragma once

#include <memory>

#include "update/net/ppp_auth.h"
#include "update/net/ppp_ipcp.h"
#include "update/net/ppp_lcp.h"
#include "update/net/pppoe.h"

enum class PppSessionOutcome {
  Running,
  Up,
  Ended,  // discovery failed, or the concentrator ended the session
  LcpFailed,
  PapFailed,
  ChapFailed,
  AuthenticationTimedOut,
  IpcpFailed,
};

// What `Session` returns for an outcome: EFI_NOT_READY while running, EFI_UNSUPPORTED when the link or IPCP failed,
// EFI_INVALID_PARAMETER when the account was refused, EFI_TIMEOUT when the peer never decided on it.
Status PppSessionStatus(PppSessionOutcome outcome);

class PppSession : public PppPacketSink {
 public:
  // `identifiers` is the request identifier counter, which lives as long as the driver.
  PppSession(PppoeDiscovery& discovery, PppoeFrameSink& sink, const MacAddress& own, const PppCredentials& credentials,
             uint32_t magic, uint8_t& identifiers);

  // Sends our first LCP Configure-Request; the discovery must have been granted a session.
  void Start();
  // A session frame (ethertype 0x8864) as it came from the NIC.
  void OnSessionFrame(Bytes frame);
  void OnTick();

  PppSessionOutcome Outcome() const { return outcome_; }
  const Lcp& lcp() const { return lcp_; }
  const Ipcp& ipcp() const { return ipcp_; }

  void SendPacket(Bytes payload) override;

 private:
  // Network: IPCP runs. LinkCheck: IPCP is open and an LCP echo shows when the peer has taken in its last packet.
  enum class Phase { Establish, Authenticate, Network, LinkCheck };

  bool Ended() const { return outcome_ != PppSessionOutcome::Running && outcome_ != PppSessionOutcome::Up; }

  void Dispatch(Bytes payload);
  void SendProtocolReject(uint16_t protocol, Bytes rejected);
  // Moves on when a step has ended, and notes a failure.
  void Advance();
  void Finish(PppSessionOutcome outcome, const char* log);

  PppoeDiscovery& discovery_;
  PppoeFrameSink& sink_;
  MacAddress own_;
  const PppCredentials& credentials_;
  uint8_t& identifiers_;
  Lcp lcp_;
  Ipcp ipcp_;
  std::unique_ptr<PppAuthClient> auth_;
  Phase phase_ = Phase::Establish;
  unsigned linkCheckTicks_ = 0;
  PppSessionOutcome outcome_ = PppSessionOutcome::Running;
};
