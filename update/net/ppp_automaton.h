// The option negotiation that LCP and IPCP share: the states, what a received packet or a restart tick does in each,
// and the bounded retrying of requests. What a protocol asks for and accepts is its own, given as a
// `PppNegotiation`; the automaton only decides when to ask and how to answer.
#pragma once

#include <vector>

#include "update/net/ppp_packet.h"

// Numbered as the states of the PPP option negotiation are usually numbered, which the log shows.
enum class PppState : uint8_t {
  Initial = 0,
  Starting = 1,
  Closed = 2,
  Stopped = 3,
  Closing = 4,
  Stopping = 5,
  ReqSent = 6,
  AckRcvd = 7,
  AckSent = 8,
  Opened = 9,
};

// The restart timer runs in ticks of the caller's timer: 3 s of 0.5 s ticks. A request goes out this many times
// before the negotiation gives up, and a Terminate-Request this many times before the link counts as closed.
inline constexpr unsigned kPppRestartTicks = 6;
inline constexpr unsigned kPppMaxConfigure = 10;
inline constexpr unsigned kPppMaxTerminate = 2;

class PppPacketSink {
 public:
  virtual ~PppPacketSink() = default;
  // One PPP protocol field and packet, as `PppBuildPayload` makes them.
  virtual void SendPacket(Bytes payload) = 0;
};

class PppNegotiation {
 public:
  virtual ~PppNegotiation() = default;
  // The options of our next Configure-Request.
  virtual std::vector<uint8_t> RequestOptions() = 0;
  // The answer to the peer's Configure-Request; EFI_PROTOCOL_ERROR drops a malformed one unanswered.
  virtual Result<LcpRequestAnswer> CheckRequest(Bytes options) = 0;
  // The peer's suggestions for our request; EFI_PROTOCOL_ERROR drops a malformed Nak.
  virtual Status TakeNak(Bytes options) = 0;
  // The options that the peer refuses; EFI_UNSUPPORTED when the link cannot do without one of them.
  virtual Status TakeReject(Bytes options) = 0;
  // A code that only this protocol knows (LCP's echo and discard); false for a code that it does not know either.
  virtual bool TakeOtherCode(const PppPacket&) { return false; }
};

class PppAutomaton {
 public:
  // `identifiers` is the counter that every request of the link takes its identifier from.
  PppAutomaton(uint16_t protocol, const char* name, PppNegotiation& negotiation, PppPacketSink& sink,
               uint8_t& identifiers)
      : protocol_(protocol), name_(name), negotiation_(negotiation), sink_(sink), identifiers_(identifiers) {}

  // Sends our first Configure-Request.
  void Open();
  // Sends a Terminate-Request and waits for the peer's Terminate-Ack.
  void Close();
  void Receive(const PppPacket& packet);
  // One tick of the caller's timer.
  void OnTick();

  PppState State() const { return state_; }
  bool Opened() const { return state_ == PppState::Opened; }
  // The negotiation ended without a link: refused, given up, or closed by either side.
  bool Failed() const {
    return state_ == PppState::Starting || state_ == PppState::Closed || state_ == PppState::Stopped;
  }

  // For the protocol's own answers (Echo-Reply, Code-Reject) and the senders around it.
  void Send(PppCode code, uint8_t identifier, Bytes data);
  uint8_t NextIdentifier() { return ++identifiers_; }

 private:
  void SendConfigureRequest();
  void SendTerminateRequest();
  void SendCodeReject(const PppPacket& packet);
  void ReceiveConfigureRequest(const PppPacket& packet);
  void ReceiveConfigureAck(const PppPacket& packet);
  void ReceiveNakOrReject(const PppPacket& packet);
  void ReceiveTerminateRequest(const PppPacket& packet);
  void ReceiveTerminateAck();
  void ReceiveCodeReject();
  // The negotiation cannot go on: an open link is terminated, any other stops at once.
  void Stop();
  // Whether an answer is to our last Configure-Request.
  bool AnswersOurRequest(const PppPacket& packet) const;
  // IPCP logs each step of its Ack-Sent state's handling.
  bool LogsAckSentSteps() const;
  void Enter(PppState state);

  uint16_t protocol_;
  const char* name_;
  PppNegotiation& negotiation_;
  PppPacketSink& sink_;
  uint8_t& identifiers_;
  PppState state_ = PppState::Initial;
  uint8_t requestIdentifier_ = 0;
  std::vector<uint8_t> requestOptions_;
  unsigned restartsLeft_ = 0;
  unsigned ticksSinceSend_ = 0;
};
