#include "update/net/net_records.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "uefi/debug.h"
#include "uefi/pool.h"
#include "uefi/runtime_services.h"
#include "uefi/system_table.h"
#include "uefi/tcp4.h"
#include "uefi/udp4.h"
#include "update/net/dns.h"
#include "update/net/http.h"
#include "update/net/http_client.h"
#include "update/net/net_settings.h"
#include "update/net/random_from_time.h"
#include "update/net/tcp4_link.h"
#include "update/net/udp4_link.h"
#include "update/net/unzip.h"
#include "update/net/usb_copy.h"

namespace {

constexpr size_t kTextLimit = 127;
constexpr unsigned kOctetLimit = 255;
constexpr size_t kOctets = 4;
constexpr uint64_t kTransactionIdMask = 0xFFFF;

// The sessions and the instances handed out; the client keeps them for the life of the driver.
struct ClientState {
  // What the DNS session was made with: the shared slots as they stood at `DNSInit`.
  Ipv4Address dnsStation{};
  Ipv4Address dnsServer{};
  Ipv4Address dnsMask{};
  std::unique_ptr<Udp4Link> dns;
  Ipv4Address httpStation{};
  Ipv4Address httpMask{};
  std::unique_ptr<Tcp4Link> http;
  HttpProgress progress;
  std::vector<std::unique_ptr<NetDnsInstance>> dnsInstances;
  std::vector<std::unique_ptr<NetHttpInstance>> httpInstances;
  NetAddresses addresses;
  char16_t fileName[kDownloadFileNameLimit + 1] = u"\\Download.zip";
};

ClientState& State() {
  static ClientState state;
  return state;
}

Ipv4Address AddressOf(const NetIpv4& bytes) { return {bytes[0], bytes[1], bytes[2], bytes[3]}; }

std::vector<Ipv4Route> RoutesOf(const NetIpConfig* config) {
  std::vector<Ipv4Route> routes;
  if (config == nullptr || config->routeTable == nullptr) return routes;
  for (uint32_t index = 0; index < config->routeTableSize; ++index) {
    const NetRoute& route = config->routeTable[index];
    routes.push_back({AddressOf(route.subnetAddress), AddressOf(route.subnetMask), AddressOf(route.gatewayAddress)});
  }
  return routes;
}

Status LocateBindings(const Guid& binding, size_t* count, Handle** handles, std::string_view failure) {
  const Status status = gBoot->LocateHandleBuffer(LocateSearchType::ByProtocol, &binding, nullptr, count, handles);
  if (Failed(status)) DebugPrint("%a = %r", failure, status);
  return status;
}

// Text that another driver handed us, read no further than `limit` characters; null for one that runs past it.
std::optional<std::string_view> BoundedText(const char* text, size_t limit) {
  if (text == nullptr) return std::nullopt;
  const size_t length = std::find(text, text + limit + 1, '\0') - text;
  if (length > limit) return std::nullopt;
  return std::string_view(text, length);
}

// A new instance that copies the record's handle words, kept by the client for the life of the driver.
template <typename Instance, typename Record>
Instance* Keep(std::vector<std::unique_ptr<Instance>>& instances, const Record& record) {
  auto made = std::make_unique<Instance>();
  made->imageHandle = record.imageHandle;
  made->handle = record.handle;
  instances.push_back(std::move(made));
  return instances.back().get();
}

// --- DNS ---

Status EFIAPI DnsDeviceHandle(NetDnsProtocol*, size_t* count, Handle** handles) {
  return LocateBindings(Udp4Protocol::kServiceBindingGuid, count, handles, "DNS : Locate Handle Buffer");
}

Status EFIAPI DnsInit(NetDnsProtocol* self, NetDnsInstance** instance, const NetIpv4* subnetMask) {
  if (self == nullptr || instance == nullptr || subnetMask == nullptr) return EFI_INVALID_PARAMETER;
  DebugWrite("DNS Init Start\n");
  ClientState& state = State();
  state.dns.reset();
  state.dnsStation = state.addresses.station;
  state.dnsServer = state.addresses.dnsServer;
  state.dnsMask = AddressOf(*subnetMask);
  *instance = Keep(state.dnsInstances, *self);
  return EFI_SUCCESS;
}

Status EFIAPI DnsConnect(NetDnsProtocol*, Handle nic, NetIpConfig* config, NetDnsInstance* instance) {
  if (nic == nullptr) return EFI_ABORTED;
  if (instance == nullptr) return EFI_INVALID_PARAMETER;
  DebugWrite("DNS Connect start\n");
  instance->ipConfig = config;
  ClientState& state = State();
  state.dns.reset();
  auto link = Udp4Link::Open(nic, instance->imageHandle,
                             {.station = state.dnsStation,
                              .subnetMask = state.dnsMask,
                              .server = state.dnsServer,
                              .serverPort = kDnsPort,
                              .routes = RoutesOf(config)});
  if (!link) {
    DebugWrite("Open Udp4 Protocol Fail\n");
    return link.status();
  }
  state.dns = std::move(*link);
  return EFI_SUCCESS;
}

Status Resolve(NetDnsInstance* instance, std::string_view hostName, std::string_view member) {
  ClientState& state = State();
  if (instance == nullptr) return EFI_INVALID_PARAMETER;
  if (!state.dns) return EFI_NOT_READY;
  Time now{};
  (void)gRuntime->GetTime(&now, nullptr);
  instance->transactionId = static_cast<uint16_t>(PPPOE_RandomFromTime(now) & kTransactionIdMask);
  const auto address = DnsResolve(*state.dns, hostName, instance->transactionId, member);
  if (address.status() == EFI_PROTOCOL_ERROR) return kNetDnsReplyRefused;
  TRY(address);
  state.addresses.server = *address;
  return EFI_SUCCESS;
}

Status EFIAPI GetIpByName(NetDnsProtocol*, NetDnsInstance* instance, const char* hostName) {
  const auto name = BoundedText(hostName, kDnsQueryLimit);
  if (!name) return EFI_INVALID_PARAMETER;
  return Resolve(instance, *name, "DNS_GetIPbyName");
}

Status EFIAPI GetIndexIpByName(NetDnsProtocol*, NetDnsInstance* instance) {
  return Resolve(instance, net_settings::kUpdateHostName, "DNS_GetIdxIPbyName");
}

// --- HTTP ---

Status EFIAPI HttpDeviceHandle(NetHttpProtocol*, size_t* count, Handle** handles) {
  return LocateBindings(Tcp4Protocol::kServiceBindingGuid, count, handles, "Locate Handle Buffer");
}

Status EFIAPI HttpStrToIpv4(const char16_t* text, NetIpv4* address) {
  if (text == nullptr) return EFI_SUCCESS;
  const size_t length = std::find(text, text + kTextLimit, u'\0') - text;
  Ipv4Address parsed;
  if (ParseDottedQuad(StringView(text, length), parsed) && address != nullptr) {
    std::copy(parsed.begin(), parsed.end(), *address);
  }
  return EFI_SUCCESS;
}

Status EFIAPI HttpInit(NetHttpProtocol* self, NetHttpInstance** instance, const NetIpv4* station,
                       const NetIpv4* subnetMask) {
  if (self == nullptr || instance == nullptr || station == nullptr || subnetMask == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  DebugWrite("HTTP Init Start\n");
  ClientState& state = State();
  state.http.reset();
  state.httpStation = AddressOf(*station);
  state.httpMask = AddressOf(*subnetMask);
  *instance = Keep(state.httpInstances, *self);
  return EFI_SUCCESS;
}

Status EFIAPI HttpConnect(NetHttpProtocol*, Handle nic, NetIpConfig* config, NetHttpInstance* instance) {
  if (nic == nullptr) return EFI_ABORTED;
  if (instance == nullptr) return EFI_INVALID_PARAMETER;
  DebugWrite("HTTP Connect\n");
  instance->ipConfig = config;
  ClientState& state = State();
  state.http.reset();
  auto link = Tcp4Link::Open(nic, instance->imageHandle,
                             {.station = state.httpStation,
                              .subnetMask = state.httpMask,
                              .server = state.addresses.server,
                              .serverPort = kHttpPort,
                              .routes = RoutesOf(config)});
  if (!link) return link.status();
  state.http = std::move(*link);
  DebugWrite("HTTP Start\n");
  return EFI_SUCCESS;
}

// A failed request is the plain -1 of the members, not a named status; `failure` is the member's line for it.
Result<PoolBuffer> Get(const char* host, const char* path, size_t limit, std::string_view failure) {
  ClientState& state = State();
  const auto hostText = BoundedText(host, kHttpRequestLimit);
  const auto pathText = BoundedText(path, kHttpPathLimit);
  if (!hostText || !pathText || !HTTP_GET(*hostText, *pathText)) {
    DebugWrite(failure);
    return kHttpTransferFailedStatus;
  }
  if (!state.http) return EFI_NOT_READY;
  return HttpFetch(*state.http, *hostText, *pathText, limit, state.progress);
}

Status EFIAPI GetIndex(NetHttpProtocol*, NetHttpInstance* instance, const char* host, const char* path) {
  if (instance == nullptr) return EFI_INVALID_PARAMETER;
  const auto text = Get(host, path, kIndexLimit, "HTTP_GET cmd fail\n");
  DebugPrint("HTTP_RecieveFile end, Status = %r", text.status());
  if (!text) return text.status();
  DebugPrint("contentBufferSize = %d", text->size());
  instance->index = AnalyzeIdx({reinterpret_cast<const char*>(text->data()), text->size()});
  // What the update flow goes on with: the newest complete entry.
  if (const UpdateIndexEntry* newest = instance->index.Newest()) {
    DebugPrint("Final (HTTPptr->IdexDataptr)->Version = %04d", newest->version);
    DebugPrint("Final (HTTPptr->IdexDataptr)->ROMPath = %s", newest->romPath);
    DebugPrint("Final (HTTPptr->IdexDataptr)->Name = %s", newest->name);
  }
  return EFI_SUCCESS;
}

Status EFIAPI HttpDisconnect(NetHttpProtocol*, NetHttpInstance*) {
  ClientState& state = State();
  if (!state.http) return EFI_NOT_STARTED;
  const Status closed = state.http->Close();
  state.http.reset();
  return closed;
}

// --- Download ---

Status EFIAPI DownloadFile(NetDownloadProtocol* self, const char* host, const char* path, Boolean unzip,
                           Boolean copyToUsb, void** rom, uint64_t* romSize) {
  DebugWrite("Download_File\n");
  if (self == nullptr || path == nullptr || self->httpInstance == nullptr) return EFI_INVALID_PARAMETER;
  NetHttpInstance& instance = *self->httpInstance;
  auto archive = Get(host, path, kDownloadLimit, "HTTP_GET File cmd Fail\n");
  if (!archive) {
    DebugWrite("HTTP_RecieveFile Fail\n");
    return archive.status();
  }
  DebugPrint("HTTPptr->zipRomSize = %d", archive->size());
  instance.zipRomSize = archive->size();
  const Bytes received(*archive);
  instance.zipRom = archive->Release();
  if (unzip) {
    // An image that an earlier download unpacked is not this one's: a failed unpack hands out none.
    instance.rom = nullptr;
    instance.romSize = 0;
    auto unpacked = UnzipRom(received, kDownloadLimit);
    if (unpacked) {
      instance.outFileName = unpacked->outFileName;
      const size_t length = std::min(unpacked->fileName.size(), kDownloadFileNameLimit);
      std::copy_n(unpacked->fileName.begin(), length, State().fileName);
      State().fileName[length] = u'\0';
      instance.romSize = unpacked->content.size();
      instance.rom = unpacked->content.Release();
    }
    DebugPrint("DownloadFiles[0].FileName = %s", StringView(State().fileName));
    if (rom != nullptr) *rom = instance.rom;
    if (romSize != nullptr) *romSize = instance.romSize;
    DebugPrint("*Rom = %x", reinterpret_cast<uintptr_t>(instance.rom));
    DebugPrint("*RomSize = %d", instance.romSize);
    if (!unpacked) {
      DebugPrint("File Unzip fail, Status = %r", unpacked.status());
      return unpacked.status();
    }
  }
  if (copyToUsb) {
    const Bytes written = unzip ? Bytes(static_cast<const uint8_t*>(instance.rom), instance.romSize) : received;
    (void)CopyFileToUSB(State().fileName, written);
  }
  return EFI_SUCCESS;
}

Status EFIAPI DownloadGetProgress(NetDownloadProtocol*, uint64_t* total, uint64_t* received) {
  if (total != nullptr) *total = State().progress.total;
  if (received != nullptr) *received = State().progress.received;
  return EFI_SUCCESS;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

NetAddresses& NetSharedAddresses() { return State().addresses; }

bool ParseDottedQuad(StringView text, Ipv4Address& address) {
  size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  if (at == text.size()) return false;
  Ipv4Address parsed{};
  for (size_t octet = 0; octet < kOctets; ++octet) {
    if (octet > 0) {
      if (at + 1 >= text.size() || text[at] != u'.' || !IsDigit(text[at + 1])) return false;
      ++at;
    }
    if (at == text.size() || !IsDigit(text[at])) return false;
    unsigned value = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at) {
      value = value * 10 + (text[at] - u'0');
      if (value > kOctetLimit) return false;
    }
    parsed[octet] = static_cast<uint8_t>(value);
  }
  if (at < text.size() && !IsBlank(text[at])) return false;
  address = parsed;
  return true;
}

NetDnsProtocol& NetDnsRecord() {
  static NetDnsProtocol record = {.imageHandle = nullptr,
                                  .handle = nullptr,
                                  .DNSDeviceHandle = DnsDeviceHandle,
                                  .DNSInit = DnsInit,
                                  .DNSConnect = DnsConnect,
                                  .GetIPbyName = GetIpByName,
                                  .DNS_GetIdxIPbyName = GetIndexIpByName};
  return record;
}

NetHttpProtocol& NetHttpRecord() {
  static NetHttpProtocol record = {.imageHandle = nullptr,
                                   .handle = nullptr,
                                   .httpInstance = nullptr,
                                   .DeviceHandle = HttpDeviceHandle,
                                   .HTTP_StrToIpv4 = HttpStrToIpv4,
                                   .HTTPInit = HttpInit,
                                   .HTTPConnect = HttpConnect,
                                   .GET_Idx = GetIndex,
                                   .reserved = nullptr,
                                   .HTTP_Disconnect = HttpDisconnect};
  return record;
}

NetDownloadProtocol& NetDownloadRecord() {
  static NetDownloadProtocol record = {.httpInstance = nullptr,
                                       .Download_File = DownloadFile,
                                       .Download_GetProgress = DownloadGetProgress,
                                       .fileName = State().fileName};
  return record;
}
