// fvpack: packs the files that a manifest names into a firmware volume.
//   fvpack <manifest> <output.fv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tools/fvpack/manifest.h"

namespace {

constexpr std::string_view kUsage =
    "usage: fvpack <manifest> <output.fv>\n"
    "Packs the files that the manifest names into an FFS2 firmware volume. Manifest lines:\n"
    "  file <name GUID> driver|application|freeform|raw\n"
    "  pe32 <path> | depex true | ui <name> | freeform <subtype GUID> <path> | raw <path>\n";

std::optional<std::vector<uint8_t>> ReadContent(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return bytes;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "fvpack: %s\n", message.c_str());
  return EXIT_FAILURE;
}

}  // namespace

void Panic(const char* message) {
  std::fprintf(stderr, "fvpack: internal error: %s\n", message);
  std::abort();
}

int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::fputs(kUsage.data(), stdout);
    return EXIT_SUCCESS;
  }
  if (argc != 3) {
    std::fputs(kUsage.data(), stderr);
    return EXIT_FAILURE;
  }
  const std::string manifestPath = argv[1];
  const std::string outputPath = argv[2];

  const auto text = ReadContent(manifestPath);
  if (!text) return Fail("cannot read " + manifestPath);
  const fvpack::Manifest manifest =
      fvpack::ParseManifest(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
  if (!manifest.error.empty()) return Fail(manifestPath + ": " + manifest.error);

  const fvpack::LoadedFiles loaded = fvpack::LoadFiles(manifest.files, ReadContent);
  if (!loaded.error.empty()) return Fail(loaded.error);

  const auto volume = fvpack::PackVolume(loaded.files);
  if (!volume) {
    return Fail(volume.status() == EFI_BAD_BUFFER_SIZE ? "a file is larger than 16 MiB"
                                                       : "two files share a name GUID");
  }

  const std::string temporary = outputPath + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(volume->data()), static_cast<std::streamsize>(volume->size()));
    if (!out.flush()) return Fail("cannot write " + temporary);
  }
  if (std::rename(temporary.c_str(), outputPath.c_str()) != 0) return Fail("cannot write " + outputPath);
  return EXIT_SUCCESS;
}
