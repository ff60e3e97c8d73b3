// What the update download holds and how its cost grows, on the host where pool memory is counted exactly. A scripted
// TCP4 child hands over an HTTP response whose body is a ZIP archive, 4 KiB at a time as the stack does, to the
// download record. For archives of about 8, 16 and 32 MiB:
// - the cost grows linearly: a MiB of the 32 MiB download costs at most 1.25 times a MiB of the 8 MiB one;
// - downloading and unpacking the 32 MiB archive holds at most the archive and its content plus 2 MiB of pool memory.
// Its time beside a bare TCP4 receive loop is download_bench's, on the machine, where the receive costs what it
// really costs.
//
//   build/bench/download_memory_bench      prints the times and memory; exits with 1 when a bound is passed
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "tests/host/update/net/fake_network_service.h"
#include "tests/host/update/net/fake_tcp4.h"
#include "tests/host/update/net/zip_archive.h"
#include "tests/support/host_firmware.h"
#include "tests/support/host_pool.h"
#include "update/net/net_records.h"
#include "update/net/tcp4_link.h"

namespace {

constexpr size_t kSizes[] = {8 * kMiB, 16 * kMiB, 32 * kMiB};
constexpr size_t kLargest = 32 * kMiB;
constexpr int kRuns = 3;
constexpr double kMostGrowth = 1.25;
constexpr size_t kMemoryMargin = 2 * kMiB;
constexpr const char* kHost = "update.kestrelon.example";
constexpr const char* kPath = "/fw/K0403.zip";
constexpr NetIpv4 kAddress = {198, 51, 100, 7};

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// Firmware content as capsules hold it: mostly code and data that deflate barely shrinks, with runs of padding.
std::string ImageContent(size_t size) {
  std::string content(size, '\0');
  uint32_t state = 0x2545F491;
  constexpr size_t kPaddingEvery = 64 * 1024, kPadding = 1024;
  for (size_t at = 0; at < size; ++at) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    content[at] = at % kPaddingEvery < kPadding ? '\xFF' : static_cast<char>(state);
  }
  return content;
}

struct Measured {
  double download = 0;
  size_t archive = 0;
  size_t content = 0;
  size_t held = 0;  // the most pool memory live at once during the download
  size_t peakOverArchiveAndContent = 0;
};

class Bench {
 public:
  explicit Bench(size_t archiveSize) {
    const std::string content = ImageContent(archiveSize);
    zip_archive::Member member{.name = "K0403.CAP", .content = content};
    const auto archive = zip_archive::Archive(member).Bytes();
    fragments_ = zip_archive::ResponseFragments(archive, Tcp4Link::kReceiveBufferSize);
    result_.archive = archive.size();
    result_.content = content.size();
  }

  Measured Run(bool unpack) {
    for (int run = 0; run < kRuns; ++run) {
      const double download = TimeDownload(unpack);
      result_.download = run == 0 ? download : std::min(result_.download, download);
    }
    return result_;
  }

 private:
  // A firmware life with one NIC whose TCP4 child will hand over the response.
  struct Machine {
    explicit Machine(const std::vector<std::string>& fragments) {
      fake.events = &firmware.events();
      for (const auto& fragment : fragments) fake.script.emplace_back(fragment);
      fake.script.emplace_back(EFI_CONNECTION_FIN);
    }
    HostFirmware firmware;
    FakeTcp4 fake;
    FakeNetworkService service{Tcp4Protocol::kServiceBindingGuid, Tcp4Protocol::kGuid, &fake.protocol};
  };

  double TimeDownload(bool unpack) {
    Machine machine(fragments_);
    NetHttpProtocol& http = NetHttpRecord();
    NetDownloadProtocol& download = NetDownloadRecord();
    http.imageHandle = machine.service.agent();
    NetHttpInstance* instance = nullptr;
    if (Failed(http.HTTPInit(&http, &instance, &kAddress, &kAddress)) ||
        Failed(http.HTTPConnect(&http, machine.service.nic(), nullptr, instance))) {
      Fail("no connection");
    }
    download.httpInstance = instance;
    HostPool& pool = machine.firmware.pool();
    const size_t before = pool.liveBytes();
    pool.ResetPeak();
    void* rom = nullptr;
    uint64_t romSize = 0;
    const auto start = Clock::now();
    const Status status = download.Download_File(&download, kHost, kPath, unpack, false, &rom, &romSize);
    const double seconds = Seconds(Clock::now() - start);
    if (Failed(status)) Fail("the download failed");
    if (unpack && romSize != result_.content) Fail("the image did not arrive whole");
    const size_t held = pool.peakBytes() - before;
    result_.held = held;
    result_.peakOverArchiveAndContent =
        held > result_.archive + (unpack ? result_.content : 0) ? held - result_.archive - result_.content : 0;
    // The client keeps what it downloaded for the update flow, which ends with a reset; this life ends here instead.
    (void)gBoot->FreePool(instance->zipRom);
    if (instance->rom != nullptr) (void)gBoot->FreePool(instance->rom);
    instance->zipRom = instance->rom = nullptr;
    NetHttpInstance* fresh = nullptr;
    (void)http.HTTPInit(&http, &fresh, &kAddress, &kAddress);
    return seconds;
  }

  [[noreturn]] static void Fail(const char* why) {
    std::fprintf(stderr, "download_bench: %s\n", why);
    std::exit(2);
  }

  std::vector<std::string> fragments_;
  Measured result_;
};

}  // namespace

int main() {
  bool passed = true;
  double perMiBSmallest = 0;
  for (const size_t size : kSizes) {
    const Measured measured = Bench(size).Run(false);
    const double mib = static_cast<double>(measured.archive) / kMiB;
    std::printf("%5.1f MiB archive: download %.3f s, %.4f s a MiB\n", mib, measured.download, measured.download / mib);
    if (size == kSizes[0]) perMiBSmallest = measured.download / mib;
    if (size == kLargest) {
      const double growth = (measured.download / mib) / perMiBSmallest;
      std::printf("growth: a MiB of the largest costs %.2f times a MiB of the smallest (at most %.2f)\n", growth,
                  kMostGrowth);
      if (growth > kMostGrowth) passed = false;
    }
  }
  Bench largest(kLargest);
  const Measured unpacked = largest.Run(true);
  std::printf(
      "download and unpack: %.1f MiB archive, %.1f MiB content, %.2f MiB held, %.2f MiB beyond both (at most "
      "%.1f)\n",
      static_cast<double>(unpacked.archive) / kMiB, static_cast<double>(unpacked.content) / kMiB,
      static_cast<double>(unpacked.held) / kMiB, static_cast<double>(unpacked.peakOverArchiveAndContent) / kMiB,
      static_cast<double>(kMemoryMargin) / kMiB);
  if (unpacked.peakOverArchiveAndContent > kMemoryMargin) passed = false;
  std::printf(passed ? "download within its bounds\n" : "download outside its bounds\n");
  return passed ? 0 : 1;
}
