#include "update/net/ppp_automaton.h"

#include "uefi/bytes.h"
#include "uefi/debug.h"
#include "update/net/pppoe.h"

namespace {

constexpr size_t kPppProtocolSize = 2;
// The most of a rejected packet that a Code-Reject can carry inside one session frame.
constexpr size_t kCodeRejectLimit = kPppoePayloadLimit - kPppProtocolSize - kPppHeaderSize;

bool IsConfigureAnswer(PppCode code) {
  return code == PppCode::ConfigureAck || code == PppCode::ConfigureNak || code == PppCode::ConfigureReject;
}

// The log line that each negotiating state's handling of a packet starts with; none where a state has none.
std::string_view StateBanner(uint16_t protocol, PppState state) {
  if (protocol == kPppLcp) {
    switch (state) {
      case PppState::Closing: return "LCP Closing State\n";
      case PppState::Stopping: return "LCP Stopping State\n";
      case PppState::ReqSent: return "LCP Req Sent State\n";
      case PppState::AckRcvd: return "LCP Ack Rcvd State\n";
      case PppState::AckSent: return "LCP Ack Sent State\n";
      case PppState::Opened: return "LCP Open State\n";
      default: return {};
    }
  }
  switch (state) {
    case PppState::ReqSent: return "NCP_IP_Req_Sent_State\n";
    case PppState::AckSent: return "NCP_IP_Ack_Sent_State\n";
    default: return {};
  }
}

// In IPCP's Ack-Sent state, the line logged before each received code is handled; none for a Configure-Ack.
std::string_view IpcpAckSentStep(PppCode code) {
  switch (code) {
    case PppCode::ConfigureRequest: return "PPP_LCP_Configure_Request before NCP_Configure_Req_Check\n";
    case PppCode::ConfigureAck: return {};
    case PppCode::ConfigureNak: return "PPP_LCP_Configure_Request before NCP_Configure_Nak_Check\n";
    case PppCode::ConfigureReject: return "PPP_LCP_Configure_Request before NCP_IP_Configure_Reject_Check\n";
    case PppCode::TerminateRequest: return "PPP_LCP_Configure_Request before LCP_Send_Terminate_Ack\n";
    case PppCode::TerminateAck: return "PPP_LCP_Configure_Request PPP_LCP_Terminate_Ack\n";
    default: return "PPP_LCP_Configure_Request before LCP_Send_Code_Reject\n";
  }
}

}  // namespace

bool PppAutomaton::LogsAckSentSteps() const { return protocol_ != kPppLcp && state_ == PppState::AckSent; }

void PppAutomaton::Enter(PppState state) {
  if (state == state_) return;
  DebugPrint("%a state %d -> %d", name_, static_cast<int>(state_), static_cast<int>(state));
  if (state == PppState::Opened) {
    if (protocol_ != kPppLcp) {
      DebugWrite("IPCP Current State = OPENED\n");
    } else {
      DebugWrite(state_ == PppState::AckRcvd ? "Net Set LCPCurrentState to OPENED\n"
                                             : "Set LCPCurrentState to OPEND\n");
    }
  }
  state_ = state;
  if (state == PppState::Opened) restartsLeft_ = kPppMaxConfigure;
}

void PppAutomaton::Send(PppCode code, uint8_t identifier, Bytes data) {
  sink_.SendPacket(PppBuildPayload(protocol_, code, identifier, data));
}

void PppAutomaton::SendConfigureRequest() {
  if (protocol_ == kPppLcp) {
    DebugWrite("PPP LCP Configure Request\n");
    DebugWrite("LCP Send Config Req\n");
  } else {
    DebugWrite("NCP_IP_Send_Config_Req\n");
  }
  requestOptions_ = negotiation_.RequestOptions();
  requestIdentifier_ = NextIdentifier();
  Send(PppCode::ConfigureRequest, requestIdentifier_, requestOptions_);
  ticksSinceSend_ = 0;
  if (restartsLeft_ > 0) --restartsLeft_;
}

void PppAutomaton::SendTerminateRequest() {
  DebugPrint("%a Send Terminate Req", name_);
  Send(PppCode::TerminateRequest, NextIdentifier(), {});
  ticksSinceSend_ = 0;
  if (restartsLeft_ > 0) --restartsLeft_;
}

void PppAutomaton::SendCodeReject(const PppPacket& packet) {
  DebugPrint("%a Send Code Reject for code %d", name_, Raw(packet.code));
  ByteWriter rejected;
  rejected.U8(Raw(packet.code)).U8(packet.identifier).U16Be(static_cast<uint16_t>(kPppHeaderSize + packet.data.size()));
  rejected.Bytes(packet.data);
  const Bytes whole = rejected.View();
  Send(PppCode::CodeReject, packet.identifier, whole.first(std::min(whole.size(), kCodeRejectLimit)));
}

void PppAutomaton::Open() {
  restartsLeft_ = kPppMaxConfigure;
  SendConfigureRequest();
  Enter(PppState::ReqSent);
}

void PppAutomaton::Close() {
  if (state_ != PppState::ReqSent && state_ != PppState::AckRcvd && state_ != PppState::AckSent &&
      state_ != PppState::Opened) {
    return;
  }
  restartsLeft_ = kPppMaxTerminate;
  SendTerminateRequest();
  Enter(PppState::Closing);
}

bool PppAutomaton::AnswersOurRequest(const PppPacket& packet) const {
  if (packet.identifier != requestIdentifier_) {
    DebugPrint("%a answer with identifier %d, our request has %d", name_, packet.identifier, requestIdentifier_);
    return false;
  }
  return true;
}

void PppAutomaton::Receive(const PppPacket& packet) {
  if (protocol_ == kPppLcp) {
    DebugPrint("LCPCurrentState = %x", static_cast<unsigned>(state_));
    DebugWrite("PPP_LCP_Interpret\n");
  } else {
    DebugWrite("PPP NCP IP Interpret\n");
  }
  DebugPrint("%a code %d in state %d", name_, Raw(packet.code), static_cast<int>(state_));
  if (const std::string_view banner = StateBanner(protocol_, state_); !banner.empty()) DebugWrite(banner);
  if (protocol_ == kPppLcp && state_ == PppState::Opened) DebugPrint("received LCP code is %d", Raw(packet.code));
  if (LogsAckSentSteps()) {
    DebugWrite("NCP_IP_Ack_Sent_State before switch\n");
    if (const std::string_view step = IpcpAckSentStep(packet.code); !step.empty()) DebugWrite(step);
  }
  switch (state_) {
    case PppState::Initial:
    case PppState::Starting:
    case PppState::Closed:
    case PppState::Stopped: return;  // not negotiating: the peer's packets have nobody to answer them
    case PppState::Closing:
    case PppState::Stopping:
      if (packet.code == PppCode::TerminateRequest) {
        Send(PppCode::TerminateAck, packet.identifier, packet.data);
      } else if (packet.code == PppCode::TerminateAck || packet.code == PppCode::CodeReject) {
        Enter(state_ == PppState::Closing ? PppState::Closed : PppState::Stopped);
      } else if (packet.code != PppCode::ConfigureRequest && !IsConfigureAnswer(packet.code) &&
                 !negotiation_.TakeOtherCode(packet)) {
        SendCodeReject(packet);
      }
      return;
    default: break;
  }
  switch (packet.code) {
    case PppCode::ConfigureRequest: ReceiveConfigureRequest(packet); return;
    case PppCode::ConfigureAck: ReceiveConfigureAck(packet); return;
    case PppCode::ConfigureNak:
    case PppCode::ConfigureReject: ReceiveNakOrReject(packet); return;
    case PppCode::TerminateRequest: ReceiveTerminateRequest(packet); return;
    case PppCode::TerminateAck: ReceiveTerminateAck(); return;
    case PppCode::CodeReject: ReceiveCodeReject(); return;
    default:
      if (!negotiation_.TakeOtherCode(packet)) SendCodeReject(packet);
      return;
  }
}

void PppAutomaton::ReceiveConfigureRequest(const PppPacket& packet) {
  const auto answer = negotiation_.CheckRequest(packet.data);
  if (LogsAckSentSteps()) {
    const Status checked = !answer                                 ? answer.status()
                           : answer->code == PppCode::ConfigureAck ? EFI_SUCCESS
                                                                   : EFI_UNSUPPORTED;
    DebugPrint("PPP_LCP_Configure_Request Status = %x", Raw(checked));
  }
  if (!answer) {
    DebugPrint("%a Configure-Request dropped: %r", name_, answer.status());
    return;
  }
  // A peer that negotiates again while the link is open takes it down until both sides agree once more.
  if (state_ == PppState::Opened) SendConfigureRequest();
  Send(answer->code, packet.identifier, answer->options);
  const bool acked = answer->code == PppCode::ConfigureAck;
  switch (state_) {
    case PppState::ReqSent:
      if (acked) Enter(PppState::AckSent);
      break;
    case PppState::AckRcvd:
      if (acked) Enter(PppState::Opened);
      break;
    case PppState::AckSent:
      if (!acked) Enter(PppState::ReqSent);
      break;
    default: Enter(acked ? PppState::AckSent : PppState::ReqSent); break;
  }
}

void PppAutomaton::ReceiveConfigureAck(const PppPacket& packet) {
  if (!AnswersOurRequest(packet)) return;
  if (!BytesEqual(packet.data, requestOptions_)) {
    DebugPrint("%a Configure-Ack with other options than asked for", name_);
    return;
  }
  switch (state_) {
    case PppState::ReqSent: Enter(PppState::AckRcvd); break;
    case PppState::AckSent: Enter(PppState::Opened); break;
    default:
      // A second Ack, or one while open: the peer has lost track, so ask again.
      SendConfigureRequest();
      Enter(PppState::ReqSent);
      break;
  }
}

void PppAutomaton::ReceiveNakOrReject(const PppPacket& packet) {
  if (!AnswersOurRequest(packet)) return;
  const bool nak = packet.code == PppCode::ConfigureNak;
  const Status taken = nak ? negotiation_.TakeNak(packet.data) : negotiation_.TakeReject(packet.data);
  if (LogsAckSentSteps()) {
    DebugPrint(nak ? "NCP_Configure_Nak_Check Status = %x" : "NCP_IP_Configure_Reject_Check Status = %x", Raw(taken));
  }
  if (taken == EFI_UNSUPPORTED) {
    DebugPrint("%a peer refuses what the link needs", name_);
    Stop();
    return;
  }
  if (::Failed(taken)) {
    DebugPrint("%a %a dropped: %r", name_, nak ? "Configure-Nak" : "Configure-Reject", taken);
    return;
  }
  SendConfigureRequest();
  if (state_ != PppState::AckSent) Enter(PppState::ReqSent);
}

void PppAutomaton::ReceiveTerminateRequest(const PppPacket& packet) {
  Send(PppCode::TerminateAck, packet.identifier, packet.data);
  if (state_ == PppState::Opened) {
    // The peer is going away; what is left is to wait a restart period for its last frames.
    restartsLeft_ = 0;
    ticksSinceSend_ = 0;
    Enter(PppState::Stopping);
  } else if (state_ != PppState::ReqSent) {
    Enter(PppState::ReqSent);
  }
}

void PppAutomaton::ReceiveTerminateAck() {
  if (state_ == PppState::AckRcvd) {
    Enter(PppState::ReqSent);
  } else if (state_ == PppState::Opened) {
    SendConfigureRequest();
    Enter(PppState::ReqSent);
  }
}

void PppAutomaton::ReceiveCodeReject() {
  // Every code that we send is one the peer must know; one that it refuses leaves nothing to negotiate with.
  Stop();
}

void PppAutomaton::Stop() {
  if (state_ != PppState::Opened) {
    Enter(PppState::Stopped);
    return;
  }
  restartsLeft_ = kPppMaxTerminate;
  SendTerminateRequest();
  Enter(PppState::Stopping);
}

void PppAutomaton::OnTick() {
  if (state_ != PppState::ReqSent && state_ != PppState::AckRcvd && state_ != PppState::AckSent &&
      state_ != PppState::Closing && state_ != PppState::Stopping) {
    return;
  }
  if (++ticksSinceSend_ < kPppRestartTicks) return;
  const bool terminating = state_ == PppState::Closing || state_ == PppState::Stopping;
  if (restartsLeft_ == 0) {
    DebugPrint("%a gives up", name_);
    Enter(state_ == PppState::Closing ? PppState::Closed : PppState::Stopped);
    return;
  }
  if (terminating) {
    SendTerminateRequest();
    return;
  }
  SendConfigureRequest();
  if (state_ == PppState::AckRcvd) Enter(PppState::ReqSent);
}
