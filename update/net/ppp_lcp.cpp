#include "update/net/ppp_lcp.h"

#include "uefi/bytes.h"
#include "uefi/debug.h"

namespace {

constexpr size_t kMruSize = 2;
constexpr size_t kMagicSize = 4;

}  // namespace

Lcp::Lcp(PppPacketSink& sink, uint8_t& identifiers, uint32_t magic)
    : automaton_(kPppLcp, "LCP", *this, sink, identifiers), random_(magic), magic_(magic) {
  if (magic_ == 0) magic_ = FreshMagic();
}

uint32_t Lcp::FreshMagic() {
  // A xorshift step: enough to make two ends that drew the same clock part again.
  do {
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    if (random_ == 0) random_ = magic_ + 1;
  } while (random_ == magic_ || random_ == 0);
  return random_;
}

std::vector<uint8_t> Lcp::RequestOptions() {
  ByteWriter out;
  if (askMru_) out.U8(Raw(LcpOptionType::MaximumReceiveUnit)).U8(kPppOptionHeaderSize + kMruSize).U16Be(mru_);
  if (askMagic_) out.U8(Raw(LcpOptionType::MagicNumber)).U8(kPppOptionHeaderSize + kMagicSize).U32Be(magic_);
  return out.Take();
}

Result<LcpRequestAnswer> Lcp::CheckRequest(Bytes options) {
  LcpRequestAnswer answer = TRY(LcpCheckConfigureRequest(options, askMagic_ ? magic_ : 0, FreshMagic()));
  if (answer.code == PppCode::ConfigureAck) authentication_ = answer.authentication;
  return answer;
}

Status Lcp::TakeNak(Bytes data) {
  for (const PppOption& option : TRY(PppParseOptions(data))) {
    switch (LcpOptionType{option.type}) {
      case LcpOptionType::MaximumReceiveUnit: {
        if (option.value.size() != kMruSize) return EFI_PROTOCOL_ERROR;
        const uint16_t mru = *ByteReader(option.value).U16Be();
        if (mru >= kPppMinimumMru && mru <= kPppoeMru) mru_ = mru;
        break;
      }
      case LcpOptionType::MagicNumber:
        if (option.value.size() != kMagicSize) return EFI_PROTOCOL_ERROR;
        // The peer saw its own number in ours, or the link loops back: either way, draw another.
        magic_ = FreshMagic();
        DebugWrite("LCP magic number clash, drawing another\n");
        break;
      default: break;  // suggestions for what we did not ask about: we do not ask about them
    }
  }
  return EFI_SUCCESS;
}

Status Lcp::TakeReject(Bytes data) {
  for (const PppOption& option : TRY(PppParseOptions(data))) {
    if (LcpOptionType{option.type} == LcpOptionType::MaximumReceiveUnit) askMru_ = false;
    if (LcpOptionType{option.type} == LcpOptionType::MagicNumber) askMagic_ = false;
  }
  return EFI_SUCCESS;
}

bool Lcp::TakeOtherCode(const PppPacket& packet) {
  switch (packet.code) {
    case PppCode::EchoRequest: {
      const PppState state = automaton_.State();
      if (state != PppState::ReqSent && state != PppState::AckRcvd && state != PppState::AckSent &&
          state != PppState::Opened) {
        return true;
      }
      if (packet.data.size() < kMagicSize) {
        DebugWrite("LCP Echo-Request too short\n");
        return true;
      }
      DebugWrite("LCP Send Echo Reply\n");
      ByteWriter reply;
      reply.U32Be(askMagic_ ? magic_ : 0).Bytes(packet.data.subspan(kMagicSize));
      automaton_.Send(PppCode::EchoReply, packet.identifier, reply.View());
      return true;
    }
    case PppCode::EchoReply:
      // Only the answer to our own request counts, and only on the open link: one that carries our magic number
      // is our request come back, not the peer's answer.
      if (automaton_.Opened() && echoIdentifier_ == packet.identifier && packet.data.size() >= kMagicSize &&
          (!askMagic_ || *ByteReader(packet.data).U32Be() != magic_)) {
        echoAnswered_ = true;
      }
      return true;
    case PppCode::DiscardRequest: return true;
    case PppCode::ProtocolReject: return false;  // nothing of ours can be given up, so the peer hears a Code-Reject
    default: return false;
  }
}

void Lcp::SendEchoRequest() {
  if (!automaton_.Opened()) return;
  DebugWrite("LCP Send Echo Request\n");
  echoIdentifier_ = automaton_.NextIdentifier();
  echoAnswered_ = false;
  ByteWriter request;
  request.U32Be(askMagic_ ? magic_ : 0);
  automaton_.Send(PppCode::EchoRequest, *echoIdentifier_, request.View());
}
