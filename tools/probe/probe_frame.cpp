// Draws the probe's first frame on the host, as the machine draws it, for the machine tests to compare with:
//   probe_frame RESOURCES STRINGS [OUT.ppm]
// prints the frame's checksum and, when asked, writes the frame as a binary PPM.

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "board/probe/host/probe_files.h"

namespace {

constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;
constexpr int kUsage = 2;
constexpr int kFailure = 1;

void WritePpm(const ProbeCanvas& canvas, const char* path) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << canvas.Width() << " " << canvas.Height() << "\n255\n";
  for (uint32_t pixel : canvas.Pixels()) {
    out.put(static_cast<char>(pixel >> 16)).put(static_cast<char>(pixel >> 8)).put(static_cast<char>(pixel));
  }
}

}  // namespace

void Panic(const char* message) {
  std::fprintf(stderr, "probe_frame: %s\n", message);
  std::abort();
}

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: probe_frame RESOURCES STRINGS [OUT.ppm]\n");
    return kUsage;
  }
  auto assets = ProbeAssets::Load(ProbeResourcesFromFolder(argv[1]));
  if (!assets) {
    std::fprintf(stderr, "probe_frame: cannot load the fonts and pictures of %s\n", argv[1]);
    return kFailure;
  }
  auto canvas = ProbeCanvas::Create(**assets, kWidth, kHeight);
  if (!canvas) return kFailure;
  ProbeScene scene;
  scene.greetings = ProbeGreetingsFromFolder(argv[2]);
  (*canvas)->Draw(scene);
  if (argc == 4) WritePpm(**canvas, argv[3]);
  std::printf("%08x\n", PixelChecksum((*canvas)->Pixels()));
  return 0;
}
