// The DNS client's bytes: the one A query it sends and the check of the reply that answers it.
#pragma once

#include <string_view>
#include <vector>

#include "uefi/bytes.h"
#include "update/net/net_types.h"

inline constexpr size_t kDnsQueryLimit = 128;
inline constexpr size_t kDnsLabelLimit = 31;
inline constexpr uint16_t kDnsPort = 53;

// What `GetIPbyName` returns when a reply arrived but failed a check: not an error status, and no address taken.
inline constexpr uint64_t kDnsReplyRefused = 1;

struct DnsQuery {
  std::vector<uint8_t> bytes;
  // The question's name without its final zero: the bytes the reply must repeat.
  size_t qnameLength = 0;
};

// EFI_INVALID_PARAMETER for an empty label, a label longer than 31 characters or a query over 128 bytes.
Result<DnsQuery> DnsBuildQuery(std::string_view hostName, uint16_t transactionId);

// The address of the first A record of the reply to `query`, or EFI_PROTOCOL_ERROR after logging the failed check.
Result<Ipv4Address> DnsParseResponse(const DnsQuery& query, Bytes reply);

class DatagramLink;

// Sends the A query for `hostName` and checks the one reply. EFI_PROTOCOL_ERROR for a reply that fails a check,
// else the link's status (EFI_TIMEOUT when the server is silent). `member` names the caller in the log.
Result<Ipv4Address> DnsResolve(DatagramLink& link, std::string_view hostName, uint16_t transactionId,
                               std::string_view member = "DNS_GetIPbyName");
