// The DNS, HTTP and download interface records: the members that the update flow calls, over the process-wide
// sessions that they share. One UDP4 link to the DNS server and one TCP4 link to the update server exist at a time;
// each init replaces the one before.
#pragma once

#include <string_view>

#include "protocols/net_client.h"
#include "update/net/net_types.h"
#include "update/net/update_index.h"

// The addresses that the update flow and the client share, in network order.
struct NetAddresses {
  // Where the DNS session sends from, and its server; written by the update flow before `DNSInit`.
  Ipv4Address station{};
  Ipv4Address dnsServer{};
  // The address of the last A record taken; `HTTPConnect` connects to it.
  Ipv4Address server{};
};
NetAddresses& NetSharedAddresses();

// The largest archive that `Download_File` takes.
inline constexpr size_t kDownloadLimit = 64 << 20;
// The largest index that `GET_Idx` takes.
inline constexpr size_t kIndexLimit = 1 << 20;

struct NetDnsInstance {
  NetIpConfig* ipConfig = nullptr;
  Handle imageHandle = nullptr;
  Handle handle = nullptr;
  uint16_t transactionId = 0;
};

struct NetHttpInstance {
  NetIpConfig* ipConfig = nullptr;
  Handle imageHandle = nullptr;
  Handle handle = nullptr;
  // The unpacked image and the received archive, handed to the caller as they are.
  void* rom = nullptr;
  uint64_t romSize = 0;
  void* zipRom = nullptr;
  uint64_t zipRomSize = 0;
  String outFileName;
  // What the last `GET_Idx` found.
  UpdateIndex index;
};

// The records in the driver's data; the update flow writes their handle words when it installs them.
NetDnsProtocol& NetDnsRecord();
NetHttpProtocol& NetHttpRecord();
NetDownloadProtocol& NetDownloadRecord();

// The UCS-2 dotted quad of `HTTP_StrToIpv4`: blanks before it and one blank, tab, CR or LF (or the end) after it.
bool ParseDottedQuad(StringView text, Ipv4Address& address);
