#include "update/net/ppp_session.h"

#include "uefi/bytes.h"
#include "uefi/debug.h"

namespace {

constexpr size_t kPppProtocolSize = 2;
// A protocol field of one byte (protocol compression) that starts with 0x21: IP, which is not ours to read.
constexpr uint8_t kCompressedIp = 0x21;
constexpr size_t kProtocolRejectLimit = kPppoePayloadLimit - kPppProtocolSize - kPppHeaderSize - kPppProtocolSize;
// How long the link check waits for the echo's reply: 2 s of 0.5 s ticks. A peer that does not answer still has an
// open link; only the first datagrams may then be lost, as they would have been without the check.
constexpr unsigned kLinkCheckTicks = 4;

}  // namespace

Status PppSessionStatus(PppSessionOutcome outcome) {
  switch (outcome) {
    case PppSessionOutcome::Running: return EFI_NOT_READY;
    case PppSessionOutcome::Up: return EFI_SUCCESS;
    case PppSessionOutcome::PapFailed:
    case PppSessionOutcome::ChapFailed: return EFI_INVALID_PARAMETER;
    case PppSessionOutcome::AuthenticationTimedOut: return EFI_TIMEOUT;
    case PppSessionOutcome::Ended:
    case PppSessionOutcome::LcpFailed:
    case PppSessionOutcome::IpcpFailed: return EFI_UNSUPPORTED;
  }
  return EFI_UNSUPPORTED;
}

PppSession::PppSession(PppoeDiscovery& discovery, PppoeFrameSink& sink, const MacAddress& own,
                       const PppCredentials& credentials, uint32_t magic, uint8_t& identifiers)
    : discovery_(discovery),
      sink_(sink),
      own_(own),
      credentials_(credentials),
      identifiers_(identifiers),
      lcp_(*this, identifiers, magic),
      ipcp_(*this, identifiers) {}

void PppSession::SendPacket(Bytes payload) {
  if (discovery_.State() != PppoeState::Session) return;
  const auto frame = PppoeBuildFrame(discovery_.Server(), own_, kPppoeSessionEthertype, PppoeCode::SessionData,
                                     discovery_.SessionId(), payload);
  if (!frame) {
    DebugWrite("PPP packet too large for a session frame\n");
    return;
  }
  PppoeLogFrame("PPPOE_Send_Frame", *frame);
  sink_.SendFrame(*frame);
}

void PppSession::Start() {
  DebugWrite("!!PPP LCP Configure Request!!\n");
  lcp_.automaton().Open();
  Advance();
}

void PppSession::OnSessionFrame(Bytes bytes) {
  // Once up, the link still answers echoes and hears the peer's Terminate-Request.
  if (Ended()) return;
  const auto frame = PppoeParseFrame(bytes);
  if (!frame) {
    DebugWrite("Packet is Invalid\n");
    return;
  }
  if (!discovery_.IsOurSessionFrame(*frame)) return;
  Dispatch(frame->payload);
  Advance();
}

void PppSession::Dispatch(Bytes payload) {
  if (!payload.empty() && payload[0] == kCompressedIp) return;
  const auto packet = PppParsePacket(payload);
  if (!packet) {
    DebugWrite("PPP packet with a length that does not fit\n");
    return;
  }
  switch (packet->protocol) {
    case kPppIp: return;
    case kPppLcp: lcp_.automaton().Receive(*packet); return;
    case kPppIpcp: ipcp_.automaton().Receive(*packet); return;
    case kPppPap:
    case kPppChap:
      if (phase_ == Phase::Authenticate && lcp_.automaton().Opened() && auth_ != nullptr &&
          (packet->protocol == kPppPap) == (lcp_.Authentication() == PppAuthentication::Pap)) {
        auth_->Receive(*packet);
      }
      return;
    default:
      if (lcp_.automaton().Opened()) SendProtocolReject(packet->protocol, payload.subspan(kPppProtocolSize));
      return;
  }
}

void PppSession::SendProtocolReject(uint16_t protocol, Bytes rejected) {
  DebugPrint("PPP Protocol-Reject of %04x", protocol);
  ByteWriter data;
  data.U16Be(protocol).Bytes(rejected.first(std::min(rejected.size(), kProtocolRejectLimit)));
  lcp_.automaton().Send(PppCode::ProtocolReject, lcp_.automaton().NextIdentifier(), data.View());
}

void PppSession::OnTick() {
  if (Ended()) return;
  lcp_.automaton().OnTick();
  if (auth_ != nullptr && phase_ == Phase::Authenticate) auth_->OnTick();
  ipcp_.automaton().OnTick();
  if (phase_ == Phase::LinkCheck) ++linkCheckTicks_;
  Advance();
}

void PppSession::Finish(PppSessionOutcome outcome, const char* log) {
  DebugWrite(log);
  outcome_ = outcome;
}

void PppSession::Advance() {
  if (Ended()) return;
  if (discovery_.State() != PppoeState::Session || discovery_.Failed()) {
    Finish(PppSessionOutcome::Ended, "PPPoE session ended\n");
    return;
  }
  if (lcp_.automaton().Failed()) {
    Finish(PppSessionOutcome::LcpFailed, "LCP_FAIL\n");
    return;
  }
  if (!lcp_.automaton().Opened()) return;
  if (phase_ == Phase::Establish) {
    switch (lcp_.Authentication()) {
      case PppAuthentication::Pap:
        DebugWrite("!!PPP PAP Configure Request!!\n");
        auth_ = std::make_unique<PapClient>(*this, credentials_, identifiers_);
        break;
      case PppAuthentication::Chap:
        DebugWrite("!!PPP CHAP Configure Request!!\n");
        auth_ = std::make_unique<ChapClient>(*this, credentials_);
        break;
      case PppAuthentication::None: break;
    }
    phase_ = Phase::Authenticate;
    if (auth_ != nullptr) auth_->Start();
  }
  if (phase_ == Phase::Authenticate) {
    const bool pap = lcp_.Authentication() == PppAuthentication::Pap;
    // A peer that asks for no authentication goes straight on to IPCP.
    switch (auth_ != nullptr ? auth_->Outcome() : PppAuthOutcome::Succeeded) {
      case PppAuthOutcome::Pending: return;
      case PppAuthOutcome::Refused:
        Finish(pap ? PppSessionOutcome::PapFailed : PppSessionOutcome::ChapFailed, pap ? "PAP_FAIL\n" : "CHAP_FAIL\n");
        return;
      case PppAuthOutcome::TimedOut:
        Finish(PppSessionOutcome::AuthenticationTimedOut, pap ? "PAP_FAIL\n" : "CHAP_FAIL\n");
        return;
      case PppAuthOutcome::Succeeded: break;
    }
    phase_ = Phase::Network;
    DebugWrite("!!PPP IPCP Configure Request!!\n");
    ipcp_.automaton().Open();
  }
  if (ipcp_.automaton().Failed()) {
    Finish(PppSessionOutcome::IpcpFailed, "IPCP_FAIL\n");
    return;
  }
  if (!ipcp_.automaton().Opened() || outcome_ != PppSessionOutcome::Running) return;
  // The peer raises its end of the link only once it has handled the packet that opened IPCP, and datagrams that
  // reach it before then are dropped. Its answer to an echo sent after that packet shows that it has.
  if (phase_ == Phase::Network) {
    phase_ = Phase::LinkCheck;
    linkCheckTicks_ = 0;
    lcp_.SendEchoRequest();
    return;
  }
  if (!lcp_.EchoAnswered() && linkCheckTicks_ < kLinkCheckTicks) return;
  if (!lcp_.EchoAnswered()) DebugWrite("LCP Echo-Request not answered\n");
  DebugWrite("!!PPP Connect IpConfig!!\n");
  outcome_ = PppSessionOutcome::Up;
}
