// Drives the network client over the board's NIC against the machine tests' peer guest, and logs what each step
// got, for the test to compare with what the peer holds. Powers the machine off at the end, so that a run ends by
// itself. The peer's addresses are those of its link; the test's script defines the same ones.

#include <string>

#include "uefi/debug.h"
#include "uefi/dhcp4.h"
#include "uefi/handles.h"
#include "uefi/runtime_services.h"
#include "uefi/system_table.h"
#include "uefi/tcp4.h"
#include "update/net/cable.h"
#include "update/net/dns.h"
#include "update/net/http.h"
#include "update/net/http_client.h"
#include "update/net/net_settings.h"
#include "update/net/random_from_time.h"
#include "update/net/tcp4_link.h"
#include "update/net/udp4_link.h"
#include "update/net/unzip.h"
#include "update/net/update_index.h"

namespace {

constexpr Ipv4Address kPeerDnsServer = {198, 51, 100, 1};
// An address of the peer whose DNS port takes queries and never answers.
constexpr Ipv4Address kSilentDnsServer = {198, 51, 100, 53};
constexpr Ipv4Address kFixedStation = {198, 51, 100, 7};
constexpr Ipv4Address kFixedMask = {255, 255, 255, 0};
constexpr Ipv4Address kFixedGateway = {198, 51, 100, 1};
constexpr std::string_view kIndexPath = "/index.txt";
constexpr std::string_view kMissingPath = "/missing.zip";
constexpr std::string_view kBadCrcPath = "/badcrc.zip";
constexpr std::string_view kCutPath = "/cgi-bin/cut";
constexpr size_t kBodyLimit = 64 << 20;
constexpr uint64_t kFnvOffset = 0xCBF29CE484222325, kFnvPrime = 0x100000001B3;

// A checksum of our own, apart from the archive's CRC-32, to show that the content arrived byte for byte.
uint64_t Fnv1a(Bytes bytes) {
  uint64_t hash = kFnvOffset;
  for (const uint8_t byte : bytes) hash = (hash ^ byte) * kFnvPrime;
  return hash;
}

std::string Dotted(const Ipv4Address& address) {
  return StrFormat("%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
}

uint16_t TransactionId() {
  Time now{};
  (void)gRuntime->GetTime(&now, nullptr);
  return static_cast<uint16_t>(PPPOE_RandomFromTime(now));
}

class Check {
 public:
  Check(Handle nic, Handle agent, std::string_view label, IpConfiguration config)
      : nic_(nic), agent_(agent), label_(label), config_(std::move(config)) {}

  Result<Ipv4Address> Resolve(const Ipv4Address& dnsServer) const {
    auto link = TRY(Udp4Link::Open(nic_, agent_, Endpoints(dnsServer, kDnsPort)));
    return DnsResolve(*link, net_settings::kUpdateHostName, TransactionId());
  }

  Result<PoolBuffer> Fetch(const Ipv4Address& server, std::string_view path) const {
    auto link = TRY(Tcp4Link::Open(nic_, agent_, Endpoints(server, kHttpPort)));
    HttpProgress progress;
    return HttpFetch(*link, net_settings::kUpdateHostName, path, kBodyLimit, progress);
  }

  // Resolves the update host, reads the index and fetches and unpacks the newest image that it offers.
  void Update() const {
    const auto server = Resolve(kPeerDnsServer);
    if (!server) return Log("resolving failed: %r", server.status());
    Log("resolved %a to %a", net_settings::kUpdateHostName, Dotted(*server));
    const auto text = Fetch(*server, kIndexPath);
    if (!text) return Log("the index failed: %r", text.status());
    const UpdateIndex index = AnalyzeIdx({reinterpret_cast<const char*>(text->data()), text->size()});
    const UpdateIndexEntry* newest = index.Newest();
    if (newest == nullptr) return Log("the index offers nothing");
    Log("offered version %04d, %s\\%s", newest->version, newest->romPath, newest->name);
    std::string path;
    for (const char16_t c : newest->romPath + u"\\" + newest->name) path += c == u'\\' ? '/' : static_cast<char>(c);
    const auto archive = Fetch(*server, path);
    if (!archive) return Log("the archive failed: %r", archive.status());
    const auto rom = UnzipRom(Bytes(*archive), kBodyLimit);
    if (!rom) return Log("unpacking failed: %r", rom.status());
    Log("unpacked %s, %u bytes, checksum %016x", rom->outFileName, rom->content.size(), Fnv1a(Bytes(rom->content)));
  }

  // Each way of failing, with the status it ended with.
  void Failures() const {
    Log("silent DNS server: %r", Resolve(kSilentDnsServer).status());
    Log("missing file: %r", Fetch(kPeerDnsServer, kMissingPath).status());
    const auto archive = Fetch(kPeerDnsServer, kBadCrcPath);
    Log("bad CRC: %r", archive ? UnzipRom(Bytes(*archive), kBodyLimit).status() : archive.status());
    // Last: the peer's link stays down after this.
    Log("link cut: %r", Fetch(kPeerDnsServer, kCutPath).status());
  }

 private:
  LinkEndpoints Endpoints(const Ipv4Address& server, uint16_t port) const {
    return {.station = config_.station,
            .subnetMask = config_.subnetMask,
            .server = server,
            .serverPort = port,
            .routes = config_.routes};
  }

  template <typename... Arguments>
  void Log(std::string_view format, const Arguments&... arguments) const {
    DebugWrite(StrFormat("net-check: %a: ", label_) + StrFormat(format, arguments...) + '\n');
  }

  Handle nic_;
  Handle agent_;
  std::string_view label_;
  IpConfiguration config_;
};

void Run(Handle image) {
  for (const Handle handle : AllHandles()) (void)gBoot->ConnectController(handle, nullptr, nullptr, true);
  const std::vector<Handle> nics = HandlesWith(Dhcp4Protocol::kServiceBindingGuid);
  if (nics.empty()) return DebugPrint("net-check: no NIC with DHCP4");
  const Handle nic = nics.front();

  const auto lease = CableStart(nic, image);
  if (!lease) {
    DebugPrint("net-check: dhcp: no lease: %r", lease.status());
  } else {
    DebugPrint("net-check: dhcp: leased %a", Dotted(lease->station));
    Check(nic, image, "dhcp", *lease).Update();
  }
  const Check fixed(nic, image, "fixed", FixedIpConfiguration(kFixedStation, kFixedMask, kFixedGateway));
  fixed.Update();
  fixed.Failures();
}

}  // namespace

Status NetCheckMain(Handle image, SystemTable*) {
  Run(image);
  DebugPrint("net-check: done");
  gRuntime->ResetSystem(ResetType::Shutdown, EFI_SUCCESS, 0, nullptr);
  return EFI_SUCCESS;
}
