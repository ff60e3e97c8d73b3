// The JPEG decoder's cost grows with the pixels and no faster: a full-screen picture against one of a quarter the
// size, through the POST screen's front end, from files that the reference encoder writes.
#include <chrono>
#include <cstdio>

#include "gui/images/jpeg.h"
#include "tests/host/gui/images/reference_codec.h"
#include "tests/support/host_firmware.h"

namespace {

constexpr int kRounds = 5;
// Four times the pixels may cost at most this many times as much.
constexpr double kLargestGrowth = 4 * 1.5;

double DecodeMilliseconds(const std::vector<uint8_t>& jpeg) {
  double best = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    Result<BltImage> image = ImageJpegToBlt(jpeg);
    const auto end = std::chrono::steady_clock::now();
    if (!image) return -1;
    best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
  }
  return best;
}

}  // namespace

int main() {
  HostFirmware firmware;
  reference_codec::Workspace workspace;
  std::vector<std::vector<uint8_t>> files;
  for (const auto [width, height] : {std::pair{512u, 384u}, {1024u, 768u}}) {
    workspace.WritePpm("picture.ppm", reference_codec::TestPattern(width, height));
    if (!workspace.Run("cjpeg -quality 90 -sample 2x2 -outfile picture.jpg picture.ppm")) return 1;
    files.push_back(workspace.Read("picture.jpg"));
  }
  const double small = DecodeMilliseconds(files[0]);
  const double large = DecodeMilliseconds(files[1]);
  std::printf("jpeg: 512 x 384 in %.1f ms, 1024 x 768 in %.1f ms\n", small, large);
  if (small <= 0 || large <= 0) return 1;
  return large / small <= kLargestGrowth ? 0 : 1;
}
