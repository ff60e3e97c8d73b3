#include "update/net/ppp_auth.h"

#include "uefi/bytes.h"
#include "uefi/debug.h"
#include "update/net/md5.h"

namespace {

// How long the peer may take to decide, in ticks: as long as a whole negotiation may take.
constexpr unsigned kAuthTickLimit = kPppRestartTicks * kPppMaxConfigure;

void WipeString(std::string& text) {
  BytesWipe({reinterpret_cast<uint8_t*>(text.data()), text.size()});
  text.clear();
}

}  // namespace

PppCredentials::~PppCredentials() {
  WipeString(name);
  WipeString(password);
}

void PppAuthClient::OnTick() {
  if (outcome_ != PppAuthOutcome::Pending) return;
  if (++ticks_ >= kAuthTickLimit) {
    DebugWrite("PPP authentication: the peer did not answer\n");
    Decide(PppAuthOutcome::TimedOut);
  }
}

void PppAuthClient::SendSecret(PppCode code, uint8_t identifier, std::vector<uint8_t> data) {
  std::vector<uint8_t> payload = PppBuildPayload(protocol_, code, identifier, data);
  sink_.SendPacket(payload);
  BytesWipe(payload);
  BytesWipe(data);
}

void PppAuthClient::Decide(PppAuthOutcome outcome) {
  if (outcome_ == PppAuthOutcome::Pending) outcome_ = outcome;
}

void PapClient::SendRequest() {
  DebugWrite("PAP Send Authentication\n");
  requestIdentifier_ = ++identifiers_;
  ++sends_;
  ByteWriter out;
  out.U8(static_cast<uint8_t>(credentials_.name.size())).Bytes(BytesOfElements(credentials_.name));
  out.U8(static_cast<uint8_t>(credentials_.password.size())).Bytes(BytesOfElements(credentials_.password));
  SendSecret(PppCode{Raw(PapCode::AuthenticateRequest)}, requestIdentifier_, out.Take());
}

void PapClient::Start() { SendRequest(); }

void PapClient::OnTick() {
  PppAuthClient::OnTick();
  if (outcome_ == PppAuthOutcome::Pending && ticks_ % kPppRestartTicks == 0 && sends_ < kPppMaxConfigure) {
    SendRequest();
  }
}

void PapClient::Receive(const PppPacket& packet) {
  DebugWrite("PPP_PAP_Interpret\n");
  const auto code = PapCode{Raw(packet.code)};
  if (code != PapCode::AuthenticateAck && code != PapCode::AuthenticateNak) return;  // we authenticate nobody
  if (packet.identifier != requestIdentifier_) {
    DebugWrite("PAP answer to another request\n");
    return;
  }
  if (code == PapCode::AuthenticateAck) {
    DebugWrite("Authentication Success\n");
    Decide(PppAuthOutcome::Succeeded);
  } else {
    DebugWrite("PAP: the peer refused the account\n");
    Decide(PppAuthOutcome::Refused);
  }
}

void ChapClient::Respond(const PppPacket& challenge) {
  ByteReader in(challenge.data);
  const auto valueSize = in.U8();
  if (!valueSize || *valueSize == 0) {
    DebugWrite("CHAP Challenge without a value\n");
    return;
  }
  const auto value = in.Bytes(*valueSize);
  if (!value) {
    DebugWrite("CHAP Challenge value runs past the packet\n");
    return;
  }
  // Only lengths are logged here: the password's bytes go into the digest and nowhere else.
  const size_t passwordLength = credentials_.password.size();
  DebugPrint("Net CHAPService->PasswordLength = %d", passwordLength);
  DebugPrint("Net NamePacket->ValueLength = %d, Index = %d", *valueSize,
             sizeof(challenge.identifier) + passwordLength + *valueSize);
  Md5 md5;
  md5.Update({&challenge.identifier, 1});
  md5.Update(BytesOfElements(credentials_.password));
  md5.Update(*value);
  Md5Digest digest = md5.Finish();
  ByteWriter out;
  out.U8(kMd5DigestSize).Bytes(digest).Bytes(BytesOfElements(credentials_.name));
  BytesWipe(digest);
  responded_ = true;
  responseIdentifier_ = challenge.identifier;
  SendSecret(PppCode{Raw(ChapCode::Response)}, challenge.identifier, out.Take());
}

void ChapClient::Receive(const PppPacket& packet) {
  DebugWrite("PPP_CHAP_Interpret\n");
  switch (ChapCode{Raw(packet.code)}) {
    case ChapCode::Challenge:
      if (outcome_ == PppAuthOutcome::Pending) Respond(packet);
      return;
    case ChapCode::Success:
    case ChapCode::Failure:
      if (!responded_ || packet.identifier != responseIdentifier_) {
        DebugWrite("CHAP result for no response of ours\n");
        return;
      }
      Decide(ChapCode{Raw(packet.code)} == ChapCode::Success ? PppAuthOutcome::Succeeded : PppAuthOutcome::Refused);
      DebugWrite(outcome_ == PppAuthOutcome::Succeeded ? "CHAP Success\n" : "CHAP Failure\n");
      return;
    default: return;
  }
}
