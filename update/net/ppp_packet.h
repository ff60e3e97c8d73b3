// PPP packets as they ride in PPPoE session frames, their configuration options, and the client's answer to the
// peer's LCP Configure-Request: what it acks, what it asks the peer to change and what it refuses.
#pragma once

#include <vector>

#include "uefi/status.h"

inline constexpr uint16_t kPppIp = 0x0021;
inline constexpr uint16_t kPppIpcp = 0x8021;
inline constexpr uint16_t kPppLcp = 0xC021;
inline constexpr uint16_t kPppPap = 0xC023;
inline constexpr uint16_t kPppChap = 0xC223;
inline constexpr uint8_t kChapMd5 = 5;
inline constexpr size_t kPppHeaderSize = 4;  // code, identifier, length
inline constexpr size_t kPppOptionHeaderSize = 2;

enum class PppCode : uint8_t {
  ConfigureRequest = 1,
  ConfigureAck = 2,
  ConfigureNak = 3,
  ConfigureReject = 4,
  TerminateRequest = 5,
  TerminateAck = 6,
  CodeReject = 7,
  ProtocolReject = 8,
  EchoRequest = 9,
  EchoReply = 10,
  DiscardRequest = 11,
};

enum class LcpOptionType : uint8_t {
  MaximumReceiveUnit = 1,
  AsyncControlCharacterMap = 2,
  AuthenticationProtocol = 3,
  MagicNumber = 5,
  ProtocolFieldCompression = 7,
  AddressControlFieldCompression = 8,
  Fcs = 9,
};

struct PppPacket {
  uint16_t protocol;
  PppCode code;
  uint8_t identifier;
  // What follows the header, as long as the packet's length says; padding after it is not part of it.
  Bytes data;
};

struct PppOption {
  uint8_t type;
  Bytes value;
};

// A session frame's payload: the PPP protocol, then the packet. EFI_PROTOCOL_ERROR when the length is below the
// header or runs past the payload.
Result<PppPacket> PppParsePacket(Bytes payload);
// EFI_PROTOCOL_ERROR for an option whose length is below its header or runs past the data.
Result<std::vector<PppOption>> PppParseOptions(Bytes data);
// The protocol and the packet, ready to follow a PPPoE header.
std::vector<uint8_t> PppBuildPayload(uint16_t protocol, PppCode code, uint8_t identifier, Bytes data);

enum class PppAuthentication { None, Chap, Pap };

struct LcpRequestAnswer {
  // Configure-Ack (with the request's options), -Nak or -Reject (with the options in question).
  PppCode code;
  std::vector<uint8_t> options;
  PppAuthentication authentication = PppAuthentication::None;
  uint16_t peerMru = 0;
};

// The answer to the peer's Configure-Request options. Authentication by PAP, or by CHAP with MD5, is taken; any other
// is answered with a Nak that offers PAP. A magic number equal to ours (a looped-back link) is answered with a Nak
// that proposes `freshMagic`. Unknown options are rejected. EFI_PROTOCOL_ERROR for malformed options, which the
// caller discards.
Result<LcpRequestAnswer> LcpCheckConfigureRequest(Bytes options, uint32_t ourMagic, uint32_t freshMagic);
