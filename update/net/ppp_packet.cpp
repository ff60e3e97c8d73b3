#include "update/net/ppp_packet.h"

#include "uefi/bytes.h"
#include "uefi/debug.h"

namespace {

constexpr size_t kMruSize = 2;
constexpr size_t kMagicSize = 4;
constexpr size_t kAuthenticationProtocolSize = 2;

void AppendOption(std::vector<uint8_t>& out, uint8_t type, Bytes value) {
  out.push_back(type);
  out.push_back(static_cast<uint8_t>(kPppOptionHeaderSize + value.size()));
  out.insert(out.end(), value.begin(), value.end());
}

uint16_t ReadU16Be(Bytes value) { return static_cast<uint16_t>(value[0] << 8 | value[1]); }

}  // namespace

Result<PppPacket> PppParsePacket(Bytes payload) {
  ByteReader in(payload);
  PppPacket packet{};
  const auto protocol = in.U16Be();
  const auto code = in.U8();
  const auto identifier = in.U8();
  const auto length = in.U16Be();
  if (!protocol || !code || !identifier || !length || *length < kPppHeaderSize) return EFI_PROTOCOL_ERROR;
  const auto data = in.Bytes(*length - kPppHeaderSize);
  if (!data) return EFI_PROTOCOL_ERROR;
  packet.protocol = *protocol;
  packet.code = PppCode{*code};
  packet.identifier = *identifier;
  packet.data = *data;
  return packet;
}

Result<std::vector<PppOption>> PppParseOptions(Bytes data) {
  ByteReader in(data);
  std::vector<PppOption> options;
  while (!in.AtEnd()) {
    const auto type = in.U8();
    const auto length = in.U8();
    if (!type || !length || *length < kPppOptionHeaderSize) return EFI_PROTOCOL_ERROR;
    const auto value = in.Bytes(*length - kPppOptionHeaderSize);
    if (!value) return EFI_PROTOCOL_ERROR;
    options.push_back({*type, *value});
  }
  return options;
}

std::vector<uint8_t> PppBuildPayload(uint16_t protocol, PppCode code, uint8_t identifier, Bytes data) {
  ByteWriter out;
  out.U16Be(protocol).U8(Raw(code)).U8(identifier).U16Be(static_cast<uint16_t>(kPppHeaderSize + data.size()));
  out.Bytes(data);
  return out.Take();
}

Result<LcpRequestAnswer> LcpCheckConfigureRequest(Bytes data, uint32_t ourMagic, uint32_t freshMagic) {
  DebugWrite("LCP_Configure_Req_Check\n");
  const std::vector<PppOption> options = TRY(PppParseOptions(data));
  LcpRequestAnswer answer{.code = PppCode::ConfigureAck};
  std::vector<uint8_t> nak;
  std::vector<uint8_t> reject;
  for (const PppOption& option : options) {
    switch (LcpOptionType{option.type}) {
      case LcpOptionType::MaximumReceiveUnit:
        if (option.value.size() != kMruSize) break;
        answer.peerMru = ReadU16Be(option.value);
        continue;
      case LcpOptionType::AsyncControlCharacterMap:
      case LcpOptionType::ProtocolFieldCompression:
      case LcpOptionType::AddressControlFieldCompression:
      case LcpOptionType::Fcs: continue;
      case LcpOptionType::AuthenticationProtocol: {
        if (option.value.size() < kAuthenticationProtocolSize) break;
        const uint16_t protocol = ReadU16Be(option.value);
        if (protocol == kPppPap && option.value.size() == kAuthenticationProtocolSize) {
          DebugWrite("PPP_PAP_PROTOCOL\n");
          answer.authentication = PppAuthentication::Pap;
          continue;
        }
        if (protocol == kPppChap && option.value.size() == kAuthenticationProtocolSize + 1 &&
            option.value[kAuthenticationProtocolSize] == kChapMd5) {
          DebugWrite("PPP_CHAP_PROTOCOL\n");
          answer.authentication = PppAuthentication::Chap;
          continue;
        }
        const uint8_t pap[] = {kPppPap >> 8, kPppPap & 0xFF};
        AppendOption(nak, option.type, pap);
        continue;
      }
      case LcpOptionType::MagicNumber: {
        if (option.value.size() != kMagicSize) break;
        if (*ByteReader(option.value).U32Be() == ourMagic) {
          ByteWriter fresh;
          fresh.U32Be(freshMagic);
          AppendOption(nak, option.type, fresh.View());
        }
        continue;
      }
    }
    // Unknown, or known with a size that it cannot have.
    const uint8_t header[] = {option.type, static_cast<uint8_t>(kPppOptionHeaderSize + option.value.size())};
    reject.insert(reject.end(), std::begin(header), std::end(header));
    reject.insert(reject.end(), option.value.begin(), option.value.end());
  }
  if (!nak.empty()) {
    answer.code = PppCode::ConfigureNak;
    answer.options = std::move(nak);
  } else if (!reject.empty()) {
    answer.code = PppCode::ConfigureReject;
    answer.options = std::move(reject);
  } else {
    answer.options.assign(data.begin(), data.end());
  }
  return answer;
}
