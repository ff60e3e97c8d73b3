#include "update/net/ppp_ipcp.h"

#include "uefi/bytes.h"
#include "uefi/debug.h"

namespace {

constexpr size_t kAddressSize = 4;
constexpr Ipv4Address kNoAddress{};

void AppendAddress(ByteWriter& out, IpcpOptionType type, const Ipv4Address& address) {
  out.U8(Raw(type)).U8(kPppOptionHeaderSize + kAddressSize).Bytes(address);
}

void AppendOption(std::vector<uint8_t>& out, const PppOption& option) {
  out.push_back(option.type);
  out.push_back(static_cast<uint8_t>(kPppOptionHeaderSize + option.value.size()));
  out.insert(out.end(), option.value.begin(), option.value.end());
}

Ipv4Address AddressOf(const PppOption& option) {
  Ipv4Address address;
  BytesCopy(address, option.value);
  return address;
}

void LogAddress(const char* what, const Ipv4Address& address) {
  DebugPrint("PPPoE %a IP = %d.%d.%d.%d", what, address[0], address[1], address[2], address[3]);
}

}  // namespace

std::vector<uint8_t> Ipcp::RequestOptions() {
  ByteWriter out;
  AppendAddress(out, IpcpOptionType::IpAddress, address_);
  if (askPrimaryDns_) AppendAddress(out, IpcpOptionType::PrimaryDns, primaryDns_);
  if (askSecondaryDns_) AppendAddress(out, IpcpOptionType::SecondaryDns, secondaryDns_);
  return out.Take();
}

Result<LcpRequestAnswer> Ipcp::CheckRequest(Bytes data) {
  DebugWrite("NCP_Configure_Req_Check\n");
  LcpRequestAnswer answer{.code = PppCode::ConfigureAck};
  std::vector<uint8_t> reject;
  for (const PppOption& option : TRY(PppParseOptions(data))) {
    const bool isAddress = option.value.size() == kAddressSize;
    const Ipv4Address address = isAddress ? AddressOf(option) : kNoAddress;
    switch (IpcpOptionType{option.type}) {
      case IpcpOptionType::IpAddress:
        if (!isAddress) break;
        LogAddress("NCP_IP_ADDRESS", address);
        // The peer's own end of the link; ours comes only from its answers to our requests.
        peerAddress_ = address;
        continue;
      case IpcpOptionType::PrimaryDns:
      case IpcpOptionType::SecondaryDns: {
        if (!isAddress || address == kNoAddress) break;
        const bool primary = IpcpOptionType{option.type} == IpcpOptionType::PrimaryDns;
        LogAddress(primary ? "NCP_PRIMARY_DNS_ADDRESS" : "NCP_SECONDARY_DNS_ADDRESS", address);
        (primary ? primaryDns_ : secondaryDns_) = address;
        continue;
      }
    }
    AppendOption(reject, option);
  }
  if (!reject.empty()) {
    answer.code = PppCode::ConfigureReject;
    answer.options = std::move(reject);
  } else {
    answer.options.assign(data.begin(), data.end());
  }
  return answer;
}

Status Ipcp::TakeNak(Bytes data) {
  for (const PppOption& option : TRY(PppParseOptions(data))) {
    const auto type = IpcpOptionType{option.type};
    if (type != IpcpOptionType::IpAddress && type != IpcpOptionType::PrimaryDns &&
        type != IpcpOptionType::SecondaryDns) {
      continue;  // a suggestion for something that we do not ask about
    }
    if (option.value.size() != kAddressSize) return EFI_PROTOCOL_ERROR;
    const Ipv4Address address = AddressOf(option);
    switch (type) {
      case IpcpOptionType::IpAddress: LogAddress("assigned", address), address_ = address; break;
      case IpcpOptionType::PrimaryDns: LogAddress("primary DNS", address), primaryDns_ = address; break;
      case IpcpOptionType::SecondaryDns: LogAddress("secondary DNS", address), secondaryDns_ = address; break;
    }
  }
  return EFI_SUCCESS;
}

Status Ipcp::TakeReject(Bytes data) {
  DebugWrite("NCP_IP_Configure_Reject_Check\n");
  DebugPrint("[NCP_IP_Configure_Reject_Check] ALLTypeLength = %x", data.size());
  Status result = EFI_SUCCESS;
  for (const PppOption& option : TRY(PppParseOptions(data))) {
    // Where the option starts in the packet, counted from its code as the log has always shown it.
    const size_t index = kPppHeaderSize + static_cast<size_t>(option.value.data() - data.data()) - kPppOptionHeaderSize;
    switch (IpcpOptionType{option.type}) {
      case IpcpOptionType::IpAddress:
        // Without an address there is nothing to do.
        result = EFI_UNSUPPORTED;
        DebugPrint("[NCP_IP_Configure_Reject_Check] NCP_IP_ADDRESS, Index = %x, ALLTypeLength = %x", index,
                   data.size());
        break;
      case IpcpOptionType::PrimaryDns:
        askPrimaryDns_ = false;
        DebugPrint("[NCP_IP_Configure_Reject_Check] NCP_PRIMARY_DNS_ADDRESS, Index = %x, ALLTypeLength = %x", index,
                   data.size());
        break;
      case IpcpOptionType::SecondaryDns:
        askSecondaryDns_ = false;
        DebugPrint("[NCP_IP_Configure_Reject_Check] NCP_SECONDARY_DNS_ADDRESS, Index = %x, ALLTypeLength = %x", index,
                   data.size());
        break;
      default: DebugPrint("*(PacketBuffer + Index) = %x", option.type); break;
    }
  }
  DebugPrint("[NCP_IP_Configure_Reject_Check] Status = %x", Raw(result));
  return result;
}
