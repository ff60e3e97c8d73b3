#include "update/net/dns.h"

#include <string>

#include "uefi/debug.h"
#include "uefi/format.h"
#include "update/net/links.h"

namespace {

constexpr size_t kHeaderSize = 12;
constexpr uint8_t kFlagsRecursionDesired = 0x01;
constexpr uint16_t kTypeA = 1;
constexpr uint16_t kClassIn = 1;
constexpr size_t kRecordFixedSize = 10;  // TYPE, CLASS, TTL, RDLENGTH.
constexpr size_t kIpv4Size = 4;

constexpr uint8_t kResponseBit = 0x80;
constexpr uint8_t kRecursionAvailableBit = 0x80;
constexpr uint8_t kOpcodeMask = 0x78;
constexpr uint8_t kResponseCodeMask = 0x0F;
constexpr uint8_t kLabelPointer = 0xC0;
constexpr uint8_t kLabelLengthMask = 0x3F;

struct Header {
  uint16_t id;
  uint8_t flagsHigh;
  uint8_t flagsLow;
  uint16_t questions;
  uint16_t answers;
};

Result<Header> ReadHeader(ByteReader& in) {
  Header header{};
  header.id = TRY(in.U16Be());
  header.flagsHigh = TRY(in.U8());
  header.flagsLow = TRY(in.U8());
  header.questions = TRY(in.U16Be());
  header.answers = TRY(in.U16Be());
  TRY(in.Skip(2 * sizeof(uint16_t)));
  return header;
}

// Steps over a name in the reply. A pointer must lead to an earlier name that is itself well formed; since every
// pointer leads strictly backwards, following them always ends.
Status SkipName(Bytes reply, ByteReader& in) {
  size_t start = in.Position();
  ByteReader walk = in;
  bool jumped = false;
  while (true) {
    const uint8_t length = TRY(walk.U8());
    if (length == 0) break;
    if ((length & kLabelPointer) == kLabelPointer) {
      const size_t target = (length & kLabelLengthMask) << 8 | TRY(walk.U8());
      if (!jumped) TRY(in.Seek(walk.Position()));
      jumped = true;
      if (target >= start) return EFI_PROTOCOL_ERROR;
      start = target;
      walk = ByteReader(reply);
      TRY(walk.Seek(target));
      continue;
    }
    if ((length & kLabelPointer) != 0) return EFI_PROTOCOL_ERROR;
    TRY(walk.Skip(length));
  }
  if (!jumped) TRY(in.Seek(walk.Position()));
  return EFI_SUCCESS;
}

Result<Ipv4Address> Refuse(std::string_view message) {
  DebugWrite(message);
  return EFI_PROTOCOL_ERROR;
}

}  // namespace

Result<DnsQuery> DnsBuildQuery(std::string_view hostName, uint16_t transactionId) {
  ByteWriter out;
  out.U16Be(transactionId).U8(kFlagsRecursionDesired).U8(0).U16Be(1).U16Be(0).U16Be(0).U16Be(0);
  size_t qnameLength = 0;
  while (true) {
    const size_t dot = hostName.find('.');
    const std::string_view label = hostName.substr(0, dot);
    if (label.empty() || label.size() > kDnsLabelLimit) return EFI_INVALID_PARAMETER;
    out.U8(static_cast<uint8_t>(label.size())).Bytes(BytesOfElements(label));
    qnameLength += 1 + label.size();
    if (dot == std::string_view::npos) break;
    hostName.remove_prefix(dot + 1);
  }
  out.U8(0).U16Be(kTypeA).U16Be(kClassIn);
  if (out.Position() > kDnsQueryLimit) return EFI_INVALID_PARAMETER;
  return DnsQuery{out.Take(), qnameLength};
}

Result<Ipv4Address> DnsParseResponse(const DnsQuery& query, Bytes reply) {
  ByteReader in(reply);
  const auto header = ReadHeader(in);
  ByteReader asked(query.bytes);
  const Header ours = *ReadHeader(asked);
  if (!header || header->id != ours.id) return Refuse("Transaction ID wrong!\n");
  if ((header->flagsHigh & kResponseBit) == 0 || (header->flagsHigh & kOpcodeMask) != 0 ||
      (header->flagsLow & kRecursionAvailableBit) == 0 || (header->flagsLow & kResponseCodeMask) != 0) {
    return Refuse("Query error: not standard query!\n");
  }
  if (header->questions != ours.questions) return Refuse("question count wrong!\n");

  const Bytes askedName = Bytes(query.bytes).subspan(kHeaderSize, query.qnameLength + 1);
  const auto repeated = in.Bytes(askedName.size());
  if (!repeated || !BytesEqual(*repeated, askedName)) return Refuse("question query wrong!\n");
  const auto type = in.U16Be();
  const auto klass = in.U16Be();
  if (!type || !klass || *type != kTypeA || *klass != kClassIn) return Refuse("Not Type A,Class IN!\n");

  for (uint16_t answer = 0; answer < header->answers; ++answer) {
    if (Failed(SkipName(reply, in)) || in.Remaining() < kRecordFixedSize) break;
    const uint16_t recordType = *in.U16Be();
    const uint16_t recordClass = *in.U16Be();
    (void)in.Skip(sizeof(uint32_t));
    const uint16_t dataLength = *in.U16Be();
    DebugPrint("AnswerLen = %d", dataLength);
    const auto data = in.Bytes(dataLength);
    if (!data) break;
    if (recordType == kTypeA && recordClass == kClassIn) {
      if (data->size() != kIpv4Size) break;
      Ipv4Address address;
      BytesCopy(address, *data);
      DebugPrint("RemoteIP = %d.%d.%d.%d", address[0], address[1], address[2], address[3]);
      return address;
    }
  }
  return Refuse("no IP answer!\n");
}

Result<Ipv4Address> DnsResolve(DatagramLink& link, std::string_view hostName, uint16_t transactionId,
                               std::string_view member) {
  DebugPrint("%a TransactionID = %X", member, transactionId);
  const DnsQuery query = TRY(DnsBuildQuery(hostName, transactionId));
  if (const Status sent = link.Send(query.bytes); Failed(sent)) {
    DebugWrite("DNSTransmit Fail\n");
    return sent;
  }
  DebugWrite("DNS Receive\n");
  const auto reply = link.Receive();
  if (!reply) {
    DebugPrint("DNS Receive Fail: %r", reply.status());
    return reply.status();
  }
  DebugWrite("UDP DEBUG: Rx Flag is set\n");
  DebugPrint("RxData size = %d", reply->size());
  std::string bytes = "RxData = ";
  for (const uint8_t byte : *reply) bytes += StrFormat("%x ", byte);
  DebugPrint("%a", bytes);
  return DnsParseResponse(query, *reply);
}
