// A scripted PPPoE concentrator for the PPP tests and fuzzers: it grants a session to a `PppoeDiscovery`, reads back
// the PPP packets that the client sent, and sends its own packets as session frames, well-formed or not.
#pragma once

#include "uefi/bytes.h"
#include "update/net/ppp_packet.h"
#include "update/net/pppoe.h"

namespace ppp_peer {

inline constexpr MacAddress kClient = {0x52, 0x54, 0x00, 0x12, 0x34, 0x56};
inline constexpr MacAddress kConcentrator = {0x52, 0x54, 0x00, 0xAC, 0x00, 0x01};
inline constexpr uint16_t kSessionId = 0x2A01;

struct SentPacket {
  uint16_t protocol;
  PppCode code;
  uint8_t identifier;
  std::vector<uint8_t> data;
};

class Wire : public PppoeFrameSink {
 public:
  void SendFrame(Bytes frame) override { frames_.emplace_back(frame.begin(), frame.end()); }

  // The PPP packets sent to our concentrator's session since the last call.
  std::vector<SentPacket> Take() {
    std::vector<SentPacket> packets;
    for (const auto& bytes : frames_) {
      const auto frame = PppoeParseFrame(bytes);
      if (!frame || frame->ethertype != kPppoeSessionEthertype) continue;
      const auto packet = PppParsePacket(frame->payload);
      if (packet && frame->destination == kConcentrator && frame->sessionId == kSessionId)
        packets.push_back(
            {packet->protocol, packet->code, packet->identifier, {packet->data.begin(), packet->data.end()}});
    }
    frames_.clear();
    return packets;
  }
  std::vector<std::vector<uint8_t>>& frames() { return frames_; }

 private:
  std::vector<std::vector<uint8_t>> frames_;
};

inline std::vector<uint8_t> DiscoveryTag(PppoeTagType type, Bytes value) {
  ByteWriter out;
  out.U16Be(Raw(type)).U16Be(static_cast<uint16_t>(value.size())).Bytes(value);
  return out.Take();
}

// The concentrator's answer to the client's PADI (a PADO) or PADR (a PADS), repeating its Host-Uniq.
inline std::vector<uint8_t> DiscoveryAnswer(const PppoeFrame& request, PppoeCode code, uint16_t session) {
  std::vector<uint8_t> tags = DiscoveryTag(PppoeTagType::ServiceName, BytesOfElements(std::string_view("BIOS")));
  const auto ac = DiscoveryTag(PppoeTagType::AcName, BytesOfElements(std::string_view("kestrel-ac")));
  tags.insert(tags.end(), ac.begin(), ac.end());
  for (const auto& tag : *PppoeParseTags(request.payload)) {
    if (tag.type != PppoeTagType::HostUniq) continue;
    const auto uniq = DiscoveryTag(tag.type, tag.value);
    tags.insert(tags.end(), uniq.begin(), uniq.end());
  }
  return *PppoeBuildFrame(kClient, kConcentrator, kPppoeDiscoveryEthertype, code, session, tags);
}

// Answers the client's PADI and PADR so that `discovery` reaches the session stage; false when it did not.
inline bool GrantSession(PppoeDiscovery& discovery, Wire& wire) {
  discovery.Start();
  discovery.OnDiscoveryFrame(DiscoveryAnswer(*PppoeParseFrame(wire.frames().back()), PppoeCode::Pado, 0));
  discovery.OnDiscoveryFrame(DiscoveryAnswer(*PppoeParseFrame(wire.frames().back()), PppoeCode::Pads, kSessionId));
  wire.frames().clear();
  return discovery.State() == PppoeState::Session;
}

inline std::vector<uint8_t> SessionFrame(Bytes payload) {
  return *PppoeBuildFrame(kClient, kConcentrator, kPppoeSessionEthertype, PppoeCode::SessionData, kSessionId, payload);
}

inline std::vector<uint8_t> Packet(uint16_t protocol, uint8_t code, uint8_t identifier, Bytes data) {
  return SessionFrame(PppBuildPayload(protocol, PppCode{code}, identifier, data));
}

}  // namespace ppp_peer
