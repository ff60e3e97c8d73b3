// Drives the network client's interface records over the board's NIC, in the order the update flow calls them,
// against the machine tests' peer guest, and logs what each step got, for the test to compare with what the peer
// holds. Powers the machine off at the end, so that a run ends by itself. The peer's addresses are those of its
// link; the test's script defines the same ones.

#include <algorithm>
#include <string>

#include "tests/firmware/net_check/check_log.h"
#include "uefi/debug.h"
#include "uefi/dhcp4.h"
#include "uefi/handles.h"
#include "uefi/runtime_services.h"
#include "uefi/system_table.h"
#include "update/net/cable_protocol.h"
#include "update/net/net_records.h"
#include "update/net/net_settings.h"

namespace {

constexpr Ipv4Address kPeerDnsServer = {198, 51, 100, 1};
// An address of the peer that takes DNS queries and never answers.
constexpr Ipv4Address kSilentDnsServer = {198, 51, 100, 53};
constexpr NetIpv4 kFixedStation = {198, 51, 100, 7};
constexpr NetIpv4 kFixedMask = {255, 255, 255, 0};
constexpr NetIpv4 kFixedGateway = {198, 51, 100, 1};
constexpr const char* kIndexPath = "/index.txt";
constexpr const char* kMissingPath = "/missing.zip";
constexpr const char* kBadCrcPath = "/badcrc.zip";
constexpr const char* kCutPath = "/cgi-bin/cut";

class Check {
 public:
  Check(Handle nic, std::string_view label, NetIpConfig config) : nic_(nic), label_(label), config_(config) {}

  // Points the DNS session at `server` and asks it for the update host.
  Status Resolve(const Ipv4Address& server) {
    NetAddresses& addresses = NetSharedAddresses();
    std::copy_n(config_.stationAddress, sizeof(NetIpv4), addresses.station.begin());
    addresses.dnsServer = server;
    NetDnsProtocol& dns = NetDnsRecord();
    NetDnsInstance* instance = nullptr;
    TRY(dns.DNSInit(&dns, &instance, &config_.subnetMask));
    TRY(dns.DNSConnect(&dns, nic_, &config_, instance));
    return dns.DNS_GetIdxIPbyName(&dns, instance);
  }

  // A new connection to the update server, for one request: the peer closes each after its response.
  Status Connect() {
    NetHttpProtocol& http = NetHttpRecord();
    if (instance_ != nullptr) (void)http.HTTP_Disconnect(&http, instance_);
    TRY(http.HTTPInit(&http, &instance_, &config_.stationAddress, &config_.subnetMask));
    http.httpInstance = instance_;
    NetDownloadRecord().httpInstance = instance_;
    return http.HTTPConnect(&http, nic_, &config_, instance_);
  }

  Status Download(const char* path, bool copyToUsb = false) {
    TRY(Connect());
    NetDownloadProtocol& download = NetDownloadRecord();
    void* rom = nullptr;
    uint64_t romSize = 0;
    return download.Download_File(&download, net_settings::kUpdateHostName.data(), path, true, copyToUsb, &rom,
                                  &romSize);
  }

  // Resolves the update host, reads the index and fetches and unpacks the newest image that it offers; the fixed
  // address's run also writes it to the USB drive.
  void Update(bool copyToUsb) {
    if (const Status status = Resolve(kPeerDnsServer); status != EFI_SUCCESS) {
      return Log("resolving failed: %r", status);
    }
    Log("resolved %a to %a", net_settings::kUpdateHostName, Dotted(NetSharedAddresses().server.data()));
    NetHttpProtocol& http = NetHttpRecord();
    Status status = Connect();
    if (!Failed(status)) status = http.GET_Idx(&http, instance_, net_settings::kUpdateHostName.data(), kIndexPath);
    if (Failed(status)) return Log("the index failed: %r", status);
    const UpdateIndexEntry* newest = instance_->index.Newest();
    if (newest == nullptr) return Log("the index offers nothing");
    Log("offered version %04d, %s\\%s", newest->version, newest->romPath, newest->name);
    std::string path;
    for (const char16_t c : newest->romPath + u"\\" + newest->name) path += c == u'\\' ? '/' : static_cast<char>(c);
    if (const Status fetched = Download(path.c_str(), copyToUsb); Failed(fetched)) {
      return Log("the archive failed: %r", fetched);
    }
    NetDownloadProtocol& download = NetDownloadRecord();
    uint64_t total = 1, received = 1;
    (void)download.Download_GetProgress(&download, &total, &received);
    Log("unpacked %s as %s, %u bytes, checksum %016x, progress %u of %u", instance_->outFileName, download.fileName,
        instance_->romSize, Fnv1a(instance_->rom, instance_->romSize), received, total);
  }

  // Each way of failing, with the status it ended with.
  void Failures() {
    Log("silent DNS server: %r", Resolve(kSilentDnsServer));
    Log("missing file: %r", Download(kMissingPath));
    Log("bad CRC: %r", Download(kBadCrcPath));
    // Last: the peer's link stays down after this.
    Log("link cut: %r", Download(kCutPath));
  }

 private:
  template <typename... Arguments>
  void Log(std::string_view format, const Arguments&... arguments) const {
    DebugWrite(StrFormat("net-check: %a: ", label_) + StrFormat(format, arguments...) + '\n');
  }

  Handle nic_;
  std::string_view label_;
  NetIpConfig config_;
  NetHttpInstance* instance_ = nullptr;
};

void Run(Handle image) {
  const Handle nic = FirstNicWith(Dhcp4Protocol::kServiceBindingGuid);
  if (nic == nullptr) return DebugPrint("net-check: no NIC with DHCP4");
  NetCableRecord().imageHandle = image;
  NetDnsRecord().imageHandle = image;
  NetHttpRecord().imageHandle = image;

  NetCableProtocol& cable = NetCableRecord();
  NetIpConfig lease{};
  if (const Status status = cable.Start(&cable, nic, &lease); Failed(status)) {
    DebugPrint("net-check: dhcp: no lease: %r", status);
  } else {
    DebugPrint("net-check: dhcp: leased %a", Dotted(lease.stationAddress));
    Check(nic, "dhcp", lease).Update(false);
  }

  NetRoute route{};
  std::copy_n(kFixedGateway, sizeof(NetIpv4), route.gatewayAddress);
  NetIpConfig fixed{.stationAddress = {}, .subnetMask = {}, .routeTableSize = 1, .routeTable = &route};
  std::copy_n(kFixedStation, sizeof(NetIpv4), fixed.stationAddress);
  std::copy_n(kFixedMask, sizeof(NetIpv4), fixed.subnetMask);
  Check check(nic, "fixed", fixed);
  check.Update(true);
  check.Failures();
}

}  // namespace

Status NetCheckMain(Handle image, SystemTable*) {
  Run(image);
  return PowerOffAfter("net-check: done");
}
