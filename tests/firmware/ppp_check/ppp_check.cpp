// Dials the machine tests' peer guest over PPPoE, with the board's shim under the IP stack, in the order the update
// flow calls the client: an address and a DNS server from the concentrator, then the update host resolved, the index
// read and the newest archive fetched and unpacked over the PPP link; then a second dial with a wrong password.
// Logs what each step got and powers the machine off. The account is the one the test's concentrator holds.

#include <algorithm>
#include <cstring>
#include <string>

#include "board/pppoe/pppoe_shim.h"
#include "tests/firmware/net_check/check_log.h"
#include "uefi/debug.h"
#include "uefi/handles.h"
#include "uefi/mnp.h"
#include "uefi/runtime_services.h"
#include "uefi/system_table.h"
#include "update/net/net_records.h"
#include "update/net/net_settings.h"
#include "update/net/pppoe_protocol.h"

namespace {

constexpr std::string_view kUser = "kestrelon";
constexpr std::string_view kPassword = "Dial-4-Update";
constexpr std::string_view kWrongPassword = "Not-The-Password";
constexpr NetIpv4 kPppMask = {255, 255, 255, 0};
constexpr uint8_t kGatewayHost = 1;
constexpr const char* kIndexPath = "/index.txt";

template <typename... Arguments>
void Log(std::string_view label, std::string_view format, const Arguments&... arguments) {
  DebugWrite(StrFormat("ppp-check: %a: ", label) + StrFormat(format, arguments...) + '\n');
}

class Dial {
 public:
  Dial(Handle nic, std::string_view label, std::string_view password) : nic_(nic), label_(label) {
    config_.loginNameLength = static_cast<uint8_t>(kUser.size());
    config_.loginPasswordLength = static_cast<uint8_t>(password.size());
    std::copy(kUser.begin(), kUser.end(), config_.loginName);
    std::copy(password.begin(), password.end(), config_.loginPassword);
  }

  // Discovery and the PPP negotiation; the status of the first step that fails.
  Status Connect() {
    NetPppoeProtocol& pppoe = NetPppoeRecord();
    TRY(pppoe.PPPOEInit(&pppoe, nic_, &service_, &config_));
    TRY(pppoe.Discovery(&pppoe, service_));
    TRY(pppoe.Session(&pppoe, service_, &local_, &dns_));
    Log(label_, "address %a, DNS server %a", Dotted(local_), Dotted(dns_));
    return EFI_SUCCESS;
  }

  void Stop() {
    NetPppoeProtocol& pppoe = NetPppoeRecord();
    if (service_) Log(label_, "stopped: %r", pppoe.PPPOE_Stop(&pppoe, service_));
  }

  // Resolves the update host through the concentrator's DNS server, reads the index and fetches the newest image.
  void Update() {
    std::copy_n(local_, sizeof(NetIpv4), ip_.stationAddress);
    std::copy_n(kPppMask, sizeof(NetIpv4), ip_.subnetMask);
    // Any other address of the subnet serves as the gateway: the shim answers ARP for every address with the
    // concentrator's MAC, and the concentrator routes.
    for (size_t i = 0; i < sizeof(NetIpv4); ++i) route_.gatewayAddress[i] = local_[i] & kPppMask[i];
    route_.gatewayAddress[sizeof(NetIpv4) - 1] |=
        local_[sizeof(NetIpv4) - 1] == kGatewayHost ? kGatewayHost + 1 : kGatewayHost;
    ip_.routeTableSize = 1;
    ip_.routeTable = &route_;
    NetAddresses& addresses = NetSharedAddresses();
    std::copy_n(local_, sizeof(NetIpv4), addresses.station.begin());
    std::copy_n(dns_, sizeof(NetIpv4), addresses.dnsServer.begin());
    NetDnsProtocol& dns = NetDnsRecord();
    NetDnsInstance* resolver = nullptr;
    Status status = dns.DNSInit(&dns, &resolver, &ip_.subnetMask);
    if (!Failed(status)) status = dns.DNSConnect(&dns, nic_, &ip_, resolver);
    // One query, at once: the session is up only once the concentrator has raised its end of the link.
    if (!Failed(status)) status = dns.DNS_GetIdxIPbyName(&dns, resolver);
    if (status != EFI_SUCCESS) return Log(label_, "resolving failed: %r", status);
    Log(label_, "resolved %a to %a", net_settings::kUpdateHostName, Dotted(NetSharedAddresses().server.data()));

    NetHttpProtocol& http = NetHttpRecord();
    status = Connect(http);
    if (!Failed(status)) status = http.GET_Idx(&http, http_, net_settings::kUpdateHostName.data(), kIndexPath);
    if (Failed(status)) return Log(label_, "the index failed: %r", status);
    const UpdateIndexEntry* newest = http_->index.Newest();
    if (newest == nullptr) return Log(label_, "the index offers nothing");
    Log(label_, "offered version %04d", newest->version);
    std::string path;
    for (const char16_t c : newest->romPath + u"\\" + newest->name) path += c == u'\\' ? '/' : static_cast<char>(c);
    status = Connect(http);
    NetDownloadProtocol& download = NetDownloadRecord();
    void* rom = nullptr;
    uint64_t romSize = 0;
    if (!Failed(status)) {
      status = download.Download_File(&download, net_settings::kUpdateHostName.data(), path.c_str(), true, false, &rom,
                                      &romSize);
    }
    if (Failed(status)) return Log(label_, "the archive failed: %r", status);
    Log(label_, "unpacked %s, %u bytes, checksum %016x", http_->outFileName, http_->romSize,
        Fnv1a(http_->rom, http_->romSize));
  }

 private:
  // A new connection to the update server for each request: the server closes each after its response.
  Status Connect(NetHttpProtocol& http) {
    if (http_ != nullptr) (void)http.HTTP_Disconnect(&http, http_);
    TRY(http.HTTPInit(&http, &http_, &ip_.stationAddress, &ip_.subnetMask));
    http.httpInstance = http_;
    NetDownloadRecord().httpInstance = http_;
    return http.HTTPConnect(&http, nic_, &ip_, http_);
  }

  Handle nic_;
  std::string_view label_;
  NetPppoeConfigData config_{};
  NetPppoeService* service_ = nullptr;
  NetIpv4 local_{}, dns_{};
  NetRoute route_{};
  NetIpConfig ip_{};
  NetHttpInstance* http_ = nullptr;
};

void Run(Handle image) {
  auto shim = PppoeShim::Start();
  if (!shim) return DebugPrint("ppp-check: the shim failed: %r", shim.status());
  const Handle nic = FirstNicWith(MnpProtocol::kServiceBindingGuid);
  if (nic == nullptr) return DebugPrint("ppp-check: no NIC");
  NetPppoeRecord().imageHandle = image;
  NetDnsRecord().imageHandle = image;
  NetHttpRecord().imageHandle = image;

  Dial dial(nic, "account", kPassword);
  const Status status = dial.Connect();
  Log("account", "dialled: %r", status);
  if (status == EFI_SUCCESS) dial.Update();
  dial.Stop();

  Dial wrong(nic, "wrong password", kWrongPassword);
  Log("wrong password", "dialled: %r", wrong.Connect());
  wrong.Stop();
}

}  // namespace

Status PppCheckMain(Handle image, SystemTable*) {
  Run(image);
  return PowerOffAfter("ppp-check: done");
}
