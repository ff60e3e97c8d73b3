// Times the update download against the least that receiving the same response costs, on the board's NIC against the
// machine tests' peer guest. For each archive that the bench names, in one run and in each of a few rounds: a bare
// receive loop on a TCP4 connection that asked for the archive and keeps nothing of it, then the download through the
// interface record, which reads the response and holds the body. Both are timed by the time-stamp counter from the
// request to the last byte; the bench compares the two and the sizes. Powers the machine off at the end.

#include <algorithm>
#include <string>

#include "runtime/firmware/cpu.h"
#include "tests/firmware/net_check/check_log.h"
#include "uefi/bytes.h"
#include "uefi/debug.h"
#include "uefi/dhcp4.h"
#include "uefi/event.h"
#include "uefi/format.h"
#include "uefi/handles.h"
#include "uefi/runtime_services.h"
#include "uefi/system_table.h"
#include "update/net/cable_protocol.h"
#include "update/net/http.h"
#include "update/net/net_records.h"
#include "update/net/net_settings.h"
#include "update/net/tcp4_link.h"

namespace {

constexpr Ipv4Address kPeer = {198, 51, 100, 1};
// The archives that the bench's peer serves, smallest first.
constexpr const char* kPaths[] = {"/bench-8.zip", "/bench-32.zip"};
// Each pair is timed this often, one after the other, so that the bench can take the quickest of each: the emulated
// machine shares its host with others, which slow a stretch of it now and then.
constexpr int kRounds = 2;

template <typename... Arguments>
void Log(std::string_view format, const Arguments&... arguments) {
  DebugWrite("net-bench: " + StrFormat(format, arguments...) + '\n');
}

LinkEndpoints EndpointsOf(const NetIpConfig& lease) {
  LinkEndpoints endpoints{.station = {}, .subnetMask = {}, .server = kPeer, .serverPort = kHttpPort, .routes = {}};
  std::copy_n(lease.stationAddress, sizeof(NetIpv4), endpoints.station.begin());
  std::copy_n(lease.subnetMask, sizeof(NetIpv4), endpoints.subnetMask.begin());
  return endpoints;
}

// The baseline: the same request, then every fragment taken and dropped until the server closes.
Result<uint64_t> TimeReceiveLoop(Handle nic, Handle image, const NetIpConfig& lease, const char* path,
                                 uint64_t& received) {
  auto link = TRY(Tcp4Link::Open(nic, image, EndpointsOf(lease)));
  Tcp4Protocol& tcp = *link->protocol();
  volatile bool done = false;
  const Event event = TRY(Event::Notify(Tpl::Callback, [&done] { done = true; }));
  std::vector<uint8_t> buffer(Tcp4Link::kReceiveBufferSize);
  const std::string request = *HTTP_GET(net_settings::kUpdateHostName, path);
  const uint64_t start = TimeStampCounter();
  TRY(link->Send(BytesOfElements(request)));
  received = 0;
  while (true) {
    Tcp4ReceiveData data{.dataLength = static_cast<uint32_t>(buffer.size()), .fragmentCount = 1};
    data.fragmentTable[0] = {static_cast<uint32_t>(buffer.size()), buffer.data()};
    Tcp4IoToken token{.completionToken = {.event = event.get(), .status = EFI_NOT_READY}, .packet = {.rxData = &data}};
    done = false;
    if (Failed(tcp.Receive(&tcp, &token))) break;
    while (!done) (void)tcp.Poll(&tcp);
    if (Failed(token.completionToken.status)) break;
    received += data.fragmentTable[0].fragmentLength;
  }
  return TimeStampCounter() - start;
}

Result<uint64_t> TimeDownload(Handle nic, NetIpConfig& lease, const char* path, uint64_t& size) {
  NetHttpProtocol& http = NetHttpRecord();
  NetDownloadProtocol& download = NetDownloadRecord();
  NetHttpInstance* instance = nullptr;
  TRY(http.HTTPInit(&http, &instance, &lease.stationAddress, &lease.subnetMask));
  http.httpInstance = instance;
  download.httpInstance = instance;
  TRY(http.HTTPConnect(&http, nic, &lease, instance));
  void* rom = nullptr;
  uint64_t romSize = 0;
  const uint64_t start = TimeStampCounter();
  TRY(download.Download_File(&download, net_settings::kUpdateHostName.data(), path, false, false, &rom, &romSize));
  const uint64_t ticks = TimeStampCounter() - start;
  size = instance->zipRomSize;
  (void)http.HTTP_Disconnect(&http, instance);
  // Only the time is wanted; the next archive needs the room.
  (void)gBoot->FreePool(instance->zipRom);
  instance->zipRom = nullptr;
  return ticks;
}

void Run(Handle image) {
  const Handle nic = FirstNicWith(Dhcp4Protocol::kServiceBindingGuid);
  if (nic == nullptr) return Log("no NIC with DHCP4");
  NetCableRecord().imageHandle = image;
  NetHttpRecord().imageHandle = image;
  NetCableProtocol& cable = NetCableRecord();
  NetIpConfig lease{};
  if (const Status status = cable.Start(&cable, nic, &lease); Failed(status)) return Log("no lease: %r", status);
  NetSharedAddresses().server = kPeer;
  for (int round = 0; round < kRounds; ++round) {
    for (const char* path : kPaths) {
      uint64_t received = 0, size = 0;
      const auto loop = TimeReceiveLoop(nic, image, lease, path, received);
      if (!loop) return Log("%a: the receive loop failed: %r", path, loop.status());
      const auto download = TimeDownload(nic, lease, path, size);
      if (!download) return Log("%a: the download failed: %r", path, download.status());
      Log("%a: %u bytes received in %u ticks, a %u-byte archive downloaded in %u ticks", path, received, *loop, size,
          *download);
    }
  }
}

}  // namespace

Status NetBenchMain(Handle image, SystemTable*) {
  Run(image);
  return PowerOffAfter("net-bench: done");
}
