// LCP, the link's own negotiation: we ask for our MRU and a magic number, take the authentication that the peer
// names (PAP, or CHAP with MD5), answer echoes with our magic number, and notice a link that loops back to us.
#pragma once

#include <optional>

#include "update/net/ppp_automaton.h"

inline constexpr uint16_t kPppoeMru = 1492;
// The smallest MRU that the peer may talk us down to.
inline constexpr uint16_t kPppMinimumMru = 128;

class Lcp : public PppNegotiation {
 public:
  // `magic` seeds our magic numbers; it must not be 0, which means none.
  Lcp(PppPacketSink& sink, uint8_t& identifiers, uint32_t magic);

  PppAutomaton& automaton() { return automaton_; }
  const PppAutomaton& automaton() const { return automaton_; }
  PppAuthentication Authentication() const { return authentication_; }
  uint32_t Magic() const { return magic_; }

  std::vector<uint8_t> RequestOptions() override;
  Result<LcpRequestAnswer> CheckRequest(Bytes options) override;
  Status TakeNak(Bytes options) override;
  Status TakeReject(Bytes options) override;
  bool TakeOtherCode(const PppPacket& packet) override;

  // Sends an Echo-Request on the open link. Its reply shows that the peer has handled every packet that we sent
  // before it, since a PPP link keeps their order.
  void SendEchoRequest();
  bool EchoAnswered() const { return echoAnswered_; }

 private:
  uint32_t FreshMagic();

  PppAutomaton automaton_;
  uint32_t random_;
  uint32_t magic_;
  uint16_t mru_ = kPppoeMru;
  bool askMru_ = true;
  bool askMagic_ = true;
  PppAuthentication authentication_ = PppAuthentication::None;
  std::optional<uint8_t> echoIdentifier_;
  bool echoAnswered_ = false;
};
