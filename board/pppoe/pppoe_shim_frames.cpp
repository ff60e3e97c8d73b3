#include "board/pppoe/pppoe_shim_frames.h"

#include "uefi/bytes.h"

namespace {

constexpr size_t kMacSize = 6;
constexpr size_t kIpv4AddressSize = 4;
constexpr size_t kPppProtocolSize = 2;
constexpr size_t kIpv4MinimumHeader = 20;
constexpr size_t kIpv4TotalLengthOffset = 2;
constexpr uint16_t kArpHardwareEthernet = 1;
constexpr uint16_t kArpRequest = 1;
constexpr uint16_t kArpReply = 2;

struct EthernetFrame {
  Bytes destination;
  Bytes source;
  uint16_t ethertype;
  Bytes payload;
};

Result<EthernetFrame> ReadEthernet(Bytes frame) {
  ByteReader in(frame);
  EthernetFrame ethernet{};
  ethernet.destination = TRY(in.Bytes(kMacSize));
  ethernet.source = TRY(in.Bytes(kMacSize));
  ethernet.ethertype = TRY(in.U16Be());
  ethernet.payload = in.Rest();
  return ethernet;
}

uint16_t SessionId(const OrbaPppoeData& session) {
  return static_cast<uint16_t>(session.sessionId[0] << 8 | session.sessionId[1]);
}

// The datagram without the padding that short Ethernet frames carry; EFI_PROTOCOL_ERROR when its length lies.
Result<Bytes> Ipv4Datagram(Bytes payload) {
  if (payload.size() < kIpv4MinimumHeader) return EFI_PROTOCOL_ERROR;
  const uint16_t total = TRY(ByteReader(payload.subspan(kIpv4TotalLengthOffset)).U16Be());
  if (total < kIpv4MinimumHeader || total > payload.size()) return EFI_PROTOCOL_ERROR;
  return payload.first(total);
}

ShimOutgoing WrapIpv4(Bytes payload, const OrbaPppoeData& session) {
  const auto datagram = Ipv4Datagram(payload);
  if (!datagram || datagram->size() > kPppoeShimMtu) return {ShimAction::Drop, {}};
  ByteWriter out;
  out.Bytes(session.serverAddress).Bytes(session.clientAddress).U16Be(OrbaPppoeData::kSessionEthertype);
  out.U8(OrbaPppoeData::kVersionType).U8(OrbaPppoeData::kSessionCode).U16Be(SessionId(session));
  out.U16Be(static_cast<uint16_t>(kPppProtocolSize + datagram->size())).U16Be(OrbaPppoeData::kPppIp);
  out.Bytes(*datagram);
  return {ShimAction::Send, out.Take()};
}

// Answers a request for any address with the concentrator's MAC, as if the address itself had answered.
ShimOutgoing AnswerArp(const EthernetFrame& ethernet, const OrbaPppoeData& session) {
  ByteReader in(ethernet.payload);
  const auto hardware = in.U16Be();
  const auto protocol = in.U16Be();
  const auto hardwareSize = in.U8();
  const auto protocolSize = in.U8();
  const auto operation = in.U16Be();
  if (!hardware || *hardware != kArpHardwareEthernet || !protocol || *protocol != kEthertypeIpv4 || !hardwareSize ||
      *hardwareSize != kMacSize || !protocolSize || *protocolSize != kIpv4AddressSize || !operation ||
      *operation != kArpRequest) {
    return {ShimAction::Drop, {}};
  }
  const auto senderMac = in.Bytes(kMacSize);
  const auto senderIp = in.Bytes(kIpv4AddressSize);
  (void)in.Skip(kMacSize);
  const auto targetIp = in.Bytes(kIpv4AddressSize);
  if (!senderMac || !senderIp || !targetIp) return {ShimAction::Drop, {}};
  ByteWriter out;
  out.Bytes(*senderMac).Bytes(session.serverAddress).U16Be(kEthertypeArp);
  out.U16Be(kArpHardwareEthernet).U16Be(kEthertypeIpv4).U8(kMacSize).U8(kIpv4AddressSize).U16Be(kArpReply);
  out.Bytes(session.serverAddress).Bytes(*targetIp).Bytes(*senderMac).Bytes(*senderIp);
  return {ShimAction::Answer, out.Take()};
}

}  // namespace

ShimOutgoing PppoeShimOutgoing(Bytes frame, const OrbaPppoeData& session) {
  const auto ethernet = ReadEthernet(frame);
  if (!ethernet) return {ShimAction::Drop, {}};
  switch (ethernet->ethertype) {
    case kEthertypeIpv4: return WrapIpv4(ethernet->payload, session);
    case kEthertypeArp: return AnswerArp(*ethernet, session);
    default: return {ShimAction::Drop, {}};
  }
}

std::optional<std::vector<uint8_t>> PppoeShimIncoming(Bytes frame, const OrbaPppoeData& session) {
  const auto ethernet = ReadEthernet(frame);
  if (!ethernet || ethernet->ethertype != OrbaPppoeData::kSessionEthertype) return std::nullopt;
  if (!BytesEqual(ethernet->source, session.serverAddress) ||
      !BytesEqual(ethernet->destination, session.clientAddress)) {
    return std::nullopt;
  }
  ByteReader in(ethernet->payload);
  const auto versionType = in.U8();
  const auto code = in.U8();
  const auto sessionId = in.U16Be();
  const auto length = in.U16Be();
  const auto protocol = in.U16Be();
  if (!versionType || *versionType != OrbaPppoeData::kVersionType || !code || *code != OrbaPppoeData::kSessionCode ||
      !sessionId || *sessionId != SessionId(session) || !length || *length < kPppProtocolSize || !protocol ||
      *protocol != OrbaPppoeData::kPppIp) {
    return std::nullopt;
  }
  const auto datagram = in.Bytes(*length - kPppProtocolSize);
  if (!datagram || !Ipv4Datagram(*datagram)) return std::nullopt;
  ByteWriter out;
  out.Bytes(session.clientAddress).Bytes(session.serverAddress).U16Be(kEthertypeIpv4).Bytes(*datagram);
  return out.Take();
}
