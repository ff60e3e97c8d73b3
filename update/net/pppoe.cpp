#include "update/net/pppoe.h"

#include <string_view>

#include "uefi/bytes.h"
#include "uefi/debug.h"
#include "update/net/ppp_packet.h"

namespace {

constexpr size_t kMacSize = 6;
constexpr size_t kHostUniqSize = 4;

Bytes ServiceName() { return {reinterpret_cast<const uint8_t*>(kPppoeServiceName), sizeof(kPppoeServiceName) - 1}; }

bool IsErrorTag(PppoeTagType type) {
  return type == PppoeTagType::ServiceNameError || type == PppoeTagType::AcSystemError ||
         type == PppoeTagType::GenericError;
}

const PppoeTag* FindTag(const std::vector<PppoeTag>& tags, PppoeTagType type) {
  for (const PppoeTag& tag : tags) {
    if (tag.type == type) return &tag;
  }
  return nullptr;
}

std::string_view ErrorTagText(PppoeTagType type) {
  switch (type) {
    case PppoeTagType::ServiceNameError: return "Service-Name-Error";
    case PppoeTagType::AcSystemError: return "AC-System-Error";
    default: return "Generic-Error";
  }
}

std::string_view AsText(Bytes bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

bool HasErrorTag(const std::vector<PppoeTag>& tags) {
  return std::any_of(tags.begin(), tags.end(), [](const PppoeTag& tag) { return IsErrorTag(tag.type); });
}

void AppendTag(ByteWriter& out, PppoeTagType type, Bytes value) {
  out.U16Be(Raw(type)).U16Be(static_cast<uint16_t>(value.size())).Bytes(value);
}

Result<MacAddress> ReadMac(ByteReader& in) {
  MacAddress mac;
  BytesCopy(mac, TRY(in.Bytes(kMacSize)));
  return mac;
}

}  // namespace

void PppoeLogFrame(std::string_view direction, Bytes bytes) {
  ByteReader in(bytes);
  if (Failed(in.Skip(2 * kMacSize))) return;
  const auto ethertype = in.U16Be();
  const auto versionType = in.U8();
  const auto code = in.U8();
  const auto sessionId = in.U16Be();
  const auto length = in.U16Be();
  if (!ethertype || !versionType || !code || !sessionId || !length) return;
  DebugPrint("%a: Protocol Type=%x, VersionType=%x, code=%02x, Session ID=%04x, Length=%04x", direction, *ethertype,
             *versionType, *code, *sessionId, *length);
  const Bytes payload = in.Rest();
  // An authentication packet carries the password, or a digest made from it: its bytes stay out of the log.
  if (*ethertype == kPppoeSessionEthertype) {
    const auto protocol = ByteReader(payload).U16Be();
    if (protocol && (*protocol == kPppPap || *protocol == kPppChap)) return;
  }
  const Bytes shown = payload.first(std::min(payload.size(), kPppoeLoggedBytes));
  for (size_t line = 0; line < shown.size(); line += kPppoeLoggedBytesPerLine) {
    std::string text;
    for (const uint8_t byte : shown.subspan(line, std::min(kPppoeLoggedBytesPerLine, shown.size() - line))) {
      text += StrFormat("%02x ", byte);
    }
    DebugPrint("%a", text);
  }
}

Result<PppoeFrame> PppoeParseFrame(Bytes bytes) {
  ByteReader in(bytes);
  PppoeFrame frame{};
  const auto destination = ReadMac(in);
  if (!destination || in.Remaining() < kPppoeHeaderSize - kMacSize) {
    DebugWrite("Receive Discovery Packet Size Error\n");
    return EFI_ABORTED;
  }
  frame.destination = *destination;
  frame.source = *ReadMac(in);
  frame.ethertype = *in.U16Be();
  const uint8_t versionType = *in.U8();
  frame.code = PppoeCode{*in.U8()};
  frame.sessionId = *in.U16Be();
  const uint16_t length = *in.U16Be();
  if (versionType != kPppoeVersionType) {
    DebugPrint("Wrong Type: 0x%x", versionType);
    return EFI_ABORTED;
  }
  const auto payload = in.Bytes(length);
  if (!payload) {
    DebugPrint("Wrong Length: %d", bytes.size());
    return EFI_ABORTED;
  }
  frame.payload = *payload;
  return frame;
}

Result<std::vector<PppoeTag>> PppoeParseTags(Bytes payload) {
  ByteReader in(payload);
  std::vector<PppoeTag> tags;
  while (!in.AtEnd()) {
    const auto type = in.U16Be();
    const auto length = in.U16Be();
    if (!type || !length) return EFI_ABORTED;
    const auto value = in.Bytes(*length);
    if (!value) return EFI_ABORTED;
    if (PppoeTagType{*type} == PppoeTagType::EndOfList) {
      if (*length != 0) return EFI_ABORTED;
      break;
    }
    tags.push_back({PppoeTagType{*type}, *value});
  }
  return tags;
}

Result<std::vector<uint8_t>> PppoeBuildFrame(const MacAddress& destination, const MacAddress& source,
                                             uint16_t ethertype, PppoeCode code, uint16_t sessionId, Bytes payload) {
  if (payload.size() > kPppoePayloadLimit) return EFI_ABORTED;
  ByteWriter out;
  out.Bytes(destination).Bytes(source).U16Be(ethertype).U8(kPppoeVersionType).U8(Raw(code)).U16Be(sessionId);
  out.U16Be(static_cast<uint16_t>(payload.size())).Bytes(payload);
  return out.Take();
}

std::array<uint8_t, 4> PppoeDiscovery::HostUniqBytes() const {
  std::array<uint8_t, kHostUniqSize> bytes;
  StoreLittleEndian(bytes, hostUniq_);
  return bytes;
}

void PppoeDiscovery::Send(const MacAddress& destination, PppoeCode code, uint16_t sessionId, Bytes tags) {
  const auto frame = PppoeBuildFrame(destination, own_, kPppoeDiscoveryEthertype, code, sessionId, tags);
  // Our tags fit: the cookie, the only one that the peer sizes, came in a PADO that also held a Host-Uniq and an
  // AC-Name, which are larger than what our frames add to it.
  if (!frame) Panic("PPPoE discovery frame too large");
  PppoeLogFrame("PPPOE_Send_Frame", *frame);
  sink_.SendFrame(*frame);
}

ByteWriter PppoeDiscovery::RequestTags() {
  ++hostUniq_;
  ByteWriter tags;
  AppendTag(tags, PppoeTagType::ServiceName, ServiceName());
  AppendTag(tags, PppoeTagType::HostUniq, HostUniqBytes());
  return tags;
}

void PppoeDiscovery::SendPadi() {
  DebugWrite("PPPOE PADI\n");
  Send(kBroadcastMac, PppoeCode::Padi, 0, RequestTags().View());
}

void PppoeDiscovery::SendPadr() {
  DebugWrite("PPPOE PADR\n");
  ByteWriter tags = RequestTags();
  if (!acCookie_.empty()) AppendTag(tags, PppoeTagType::AcCookie, acCookie_);
  Send(server_, PppoeCode::Padr, 0, tags.View());
}

void PppoeDiscovery::SendPadt() {
  DebugWrite("PPPOE PADT\n");
  Send(server_, PppoeCode::Padt, sessionId_, {});
}

void PppoeDiscovery::Start() {
  DebugWrite("PPPOE Discovery Phase\n");
  failed_ = false;
  retries_ = 0;
  state_ = PppoeState::PadiSent;
  SendPadi();
}

void PppoeDiscovery::Fail() {
  failed_ = true;
  Terminate();
}

void PppoeDiscovery::OnTimer() {
  if (state_ != PppoeState::PadiSent && state_ != PppoeState::PadrSent) return;
  const bool padi = state_ == PppoeState::PadiSent;
  DebugWrite(padi ? "PPPOE Debug Message:Timing State PADI\n" : "PPPOE Debug Message:Timing State PADR\n");
  if (retries_ >= kPppoeDiscoveryRepeats) {
    DebugWrite(padi ? "PPPOE Debug Message:PADI retries exceeded\n" : "PPPOE Debug Message:PADR retries exceeded\n");
    Fail();
    return;
  }
  ++retries_;
  DebugWrite(padi ? "PPPOE Debug Message:sending PADI\n" : "PPPOE Debug Message:sending PADR\n");
  if (padi) {
    SendPadi();
  } else {
    SendPadr();
  }
}

void PppoeDiscovery::OnDiscoveryFrame(Bytes bytes) {
  DebugWrite("Receive Discovery Session\n");
  const auto frame = PppoeParseFrame(bytes);
  if (!frame) {
    DebugWrite("Packet is Invalid\n");
    return;
  }
  const auto tags = PppoeParseTags(frame->payload);
  if (!tags) {
    DebugWrite("Tags is Invalid\n");
    return;
  }
  // Discovery answers are addressed to us alone; PADI is the only broadcast.
  if (frame->destination == kBroadcastMac) {
    DebugWrite(frame->code == PppoeCode::Padt ? "PADT Destion is broadcast address\n"
                                              : "PADO Destion is broadcast address\n");
    return;
  }
  if (frame->destination != own_) {
    DebugWrite("PPPOE Discovery frame is not for us\n");
    return;
  }
  switch (frame->code) {
    case PppoeCode::Pado: ReceivePado(*frame, *tags); break;
    case PppoeCode::Pads: ReceivePads(*frame, *tags); break;
    case PppoeCode::Padt: ReceivePadt(*frame); break;
    default: DebugPrint("PPPOE Debug Message: unkown packet code 0x%x", Raw(frame->code)); break;
  }
}

void PppoeDiscovery::ReceivePado(const PppoeFrame& frame, const std::vector<PppoeTag>& tags) {
  DebugWrite("PPPOE Receive PADO\n");
  if (frame.sessionId != 0) {
    DebugWrite("PADO with nonzero session id\n");
    return;
  }
  if (state_ != PppoeState::PadiSent) {
    DebugPrint("State Error: %d", static_cast<int>(state_));
    return;
  }
  const PppoeTag* hostUniq = FindTag(tags, PppoeTagType::HostUniq);
  const PppoeTag* acName = FindTag(tags, PppoeTagType::AcName);
  const auto serviceMatches = [](const PppoeTag& tag) {
    // An empty Service-Name offers any service, ours among them.
    return tag.type == PppoeTagType::ServiceName && (tag.value.empty() || BytesEqual(tag.value, ServiceName()));
  };
  if (hostUniq == nullptr) {
    DebugWrite("HaveHostUniq = 0\n");
    return;
  }
  if (hostUniq->value.size() != kHostUniqSize) {
    DebugPrint("Host-Uniq tag has wrong length: %x", hostUniq->value.size());
    return;
  }
  if (acName == nullptr) {
    DebugWrite("ACName == NULL\n");
    return;
  }
  if (HasErrorTag(tags)) {
    DebugWrite("ERROR Type\n");
    return;
  }
  if (!BytesEqual(hostUniq->value, HostUniqBytes())) {
    DebugPrint("HostUniq = %x PPPOEService->PPPOEHostUniq = %x", LoadLittleEndian(hostUniq->value), hostUniq_);
    return;
  }
  if (std::none_of(tags.begin(), tags.end(), serviceMatches)) {
    DebugWrite("CheckPassFlag = 0\n");
    return;
  }
  const PppoeTag* cookie = FindTag(tags, PppoeTagType::AcCookie);
  acName_.assign(acName->value.begin(), acName->value.end());
  acCookie_.clear();
  if (cookie != nullptr) acCookie_.assign(cookie->value.begin(), cookie->value.end());
  server_ = frame.source;
  state_ = PppoeState::PadrSent;
  retries_ = 0;
  SendPadr();
}

void PppoeDiscovery::ReceivePads(const PppoeFrame& frame, const std::vector<PppoeTag>& tags) {
  DebugWrite("PPPOE Receive PADS\n");
  if (state_ != PppoeState::PadrSent) {
    DebugPrint("State Error: %d", static_cast<int>(state_));
    return;
  }
  if (frame.source != server_) {
    DebugWrite("Packet not from expected server\n");
    return;
  }
  const PppoeTag* serviceName = nullptr;
  const PppoeTag* hostUniq = nullptr;
  const PppoeTag* error = nullptr;
  for (const PppoeTag& tag : tags) {
    if (tag.type == PppoeTagType::ServiceName) {
      DebugPrint("ServiceName = %a", AsText(tag.value));
      if (serviceName != nullptr) DebugWrite("more than one service name received\n");
      // The last one counts, as a concentrator that sends several means the last.
      serviceName = &tag;
    } else if (tag.type == PppoeTagType::HostUniq) {
      if (tag.value.size() != kHostUniqSize) {
        DebugPrint("Host-Uniq tag has wrong length: %d", tag.value.size());
        return;
      }
      hostUniq = &tag;
    } else if (IsErrorTag(tag.type)) {
      error = &tag;
    }
  }
  if (hostUniq == nullptr || serviceName == nullptr || (error != nullptr && frame.sessionId != 0)) return;
  // All four bytes: a concentrator that echoes one byte of it answers someone else's request.
  if (!BytesEqual(hostUniq->value, HostUniqBytes())) {
    DebugPrint("wrong Host-Uniq: 0x%x", LoadLittleEndian(hostUniq->value));
    return;
  }
  // A refusal: the PADR goes out again on the next ticks, and discovery ends when they run out.
  if (error != nullptr) {
    DebugPrint("ErrorType: %a", ErrorTagText(error->type));
    return;
  }
  // Session id 0 names no session (a PADT for it is refused too); such a grant is no grant.
  if (frame.sessionId == 0) {
    DebugWrite("PADS with 0 session id\n");
    return;
  }
  sessionId_ = frame.sessionId;
  state_ = PppoeState::Session;
  if (!BytesEqual(serviceName->value, ServiceName())) {
    // Granted for another service: give the session straight back.
    DebugWrite("PADS for another service\n");
    Fail();
    return;
  }
  retries_ = 0;
}

void PppoeDiscovery::ReceivePadt(const PppoeFrame& frame) {
  if (frame.sessionId == 0) {
    DebugWrite("PADT with 0 session id\n");
    return;
  }
  if (state_ != PppoeState::Session) {
    DebugPrint("State Error: %d", static_cast<int>(state_));
    return;
  }
  DebugWrite("PPPOEReceivePADT\n");
  // Only our concentrator can end our session: anyone else's PADT would cut the link from outside.
  if (frame.source != server_ || frame.sessionId != sessionId_) {
    DebugWrite("PADT for another session\n");
    return;
  }
  state_ = PppoeState::Terminated;
  failed_ = true;
}

bool PppoeDiscovery::IsOurSessionFrame(const PppoeFrame& frame) const {
  if (state_ != PppoeState::Session) return false;
  if (frame.ethertype != kPppoeSessionEthertype || frame.code != PppoeCode::SessionData) {
    DebugWrite("Session stage packet with non-0 code\n");
    return false;
  }
  if (frame.sessionId != sessionId_) {
    DebugWrite("Session id is no match\n");
    return false;
  }
  if (frame.source != server_) {
    DebugWrite("Packet not from expected server\n");
    return false;
  }
  if (frame.destination != own_) {
    DebugWrite("Packet is not directly for us\n");
    return false;
  }
  return true;
}

void PppoeDiscovery::Terminate() {
  DebugWrite("PPPOETerminate\n");
  if (state_ == PppoeState::Idle) {
    DebugWrite("PPPOE Current State is IDLE\n");
    return;
  }
  if (state_ == PppoeState::Session) SendPadt();
  state_ = PppoeState::Idle;
  acName_.clear();
  acCookie_.clear();
}
