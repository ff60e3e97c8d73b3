// capsule: packs a signed update driver and a flash image into an update capsule.
//   capsule --driver <signed.efi> [--flash-image <file>] [--stored] <output.cap>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "tools/capsule/capsule_pack.h"
#include "tools/fvpack/files.h"

namespace {

constexpr std::string_view kUsage =
    "usage: capsule --driver <signed.efi> [--flash-image <file>] [--stored] <output.cap>\n"
    "       capsule --firmware-image <major> <minor> <date> <output.img>\n"
    "Packs the update driver, signed beforehand (sbsign), and the image it writes into the flash part into an\n"
    "update capsule. The driver's volume is compressed with LZMA unless --stored is given. The second form makes\n"
    "a firmware image of the board for its flash chip, with that version and date.\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "capsule: %s\n", message.c_str());
  return EXIT_FAILURE;
}

}  // namespace

void Panic(const char* message) {
  std::fprintf(stderr, "capsule: internal error: %s\n", message);
  std::abort();
}

int Write(const std::string& outputPath, Bytes bytes) {
  const std::string unwritten = fvpack::WriteWholeFile(outputPath, bytes);
  return unwritten.empty() ? EXIT_SUCCESS : Fail("cannot write " + unwritten);
}

int main(int argc, char** argv) {
  constexpr int kFirmwareImageArguments = 6;
  if (argc == kFirmwareImageArguments && std::string_view(argv[1]) == "--firmware-image")
    return Write(argv[5], capsule_pack::FirmwareImage(argv[2], argv[3], argv[4]));
  capsule_pack::Contents contents;
  std::string driverPath;
  std::string flashImagePath;
  std::string outputPath;
  for (int index = 1; index < argc; ++index) {
    const std::string_view argument = argv[index];
    if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage.data(), stdout);
      return EXIT_SUCCESS;
    }
    if ((argument == "--driver" || argument == "--flash-image") && index + 1 < argc) {
      (argument == "--driver" ? driverPath : flashImagePath) = argv[++index];
    } else if (argument == "--stored") {
      contents.compressDriver = false;
    } else if (outputPath.empty() && !argument.starts_with("-")) {
      outputPath = argument;
    } else {
      std::fputs(kUsage.data(), stderr);
      return EXIT_FAILURE;
    }
  }
  if (driverPath.empty() || outputPath.empty()) {
    std::fputs(kUsage.data(), stderr);
    return EXIT_FAILURE;
  }

  auto driver = fvpack::ReadWholeFile(driverPath);
  if (!driver || driver->empty()) return Fail("cannot read the driver " + driverPath);
  contents.driver = std::move(*driver);
  if (!flashImagePath.empty()) {
    auto image = fvpack::ReadWholeFile(flashImagePath);
    if (!image) return Fail("cannot read the flash image " + flashImagePath);
    contents.flashImage = std::move(*image);
  }

  const auto capsule = capsule_pack::Pack(contents);
  if (!capsule) return Fail("the driver or the flash image is too large for a capsule");
  return Write(outputPath, *capsule);
}
