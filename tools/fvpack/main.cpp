// fvpack: packs the files that a manifest names into a firmware volume.
//   fvpack <manifest> <output.fv>
#include <cstdio>
#include <cstdlib>

#include "tools/fvpack/files.h"
#include "tools/fvpack/manifest.h"

namespace {

constexpr std::string_view kUsage =
    "usage: fvpack <manifest> <output.fv>\n"
    "Packs the files that the manifest names into an FFS2 firmware volume. Manifest lines:\n"
    "  file <name GUID> driver|application|freeform|raw\n"
    "  pe32 <path> | depex true | ui <name> | freeform <subtype GUID> <path> | raw <path>\n";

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

  const auto text = fvpack::ReadWholeFile(manifestPath);
  if (!text) return Fail("cannot read " + manifestPath);
  const fvpack::Manifest manifest =
      fvpack::ParseManifest(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
  if (!manifest.error.empty()) return Fail(manifestPath + ": " + manifest.error);

  const fvpack::LoadedFiles loaded = fvpack::LoadFiles(manifest.files, fvpack::ReadWholeFile);
  if (!loaded.error.empty()) return Fail(loaded.error);

  const auto volume = fvpack::PackVolume(loaded.files);
  if (!volume) {
    return Fail(volume.status() == EFI_BAD_BUFFER_SIZE ? "a file is larger than 16 MiB"
                                                       : "two files share a name GUID");
  }

  const std::string unwritten = fvpack::WriteWholeFile(outputPath, *volume);
  if (!unwritten.empty()) return Fail("cannot write " + unwritten);
  return EXIT_SUCCESS;
}
