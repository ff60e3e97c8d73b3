// elf2efi: converts the linker's static PIE into a UEFI image.
//   elf2efi --subsystem <10|11> [--hii <package list>] <input.elf> <output.efi>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "tools/elf2efi/pe_image.h"

namespace {

bool ReadFile(const char* path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

int Usage() {
  std::fprintf(stderr, "usage: elf2efi --subsystem <10|11> [--hii <package list>] <input.elf> <output.efi>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  elf2efi::Options options;
  const char* paths[2] = {};
  int pathCount = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--subsystem") == 0 && i + 1 < argc) {
      options.subsystem = static_cast<uint16_t>(std::strtoul(argv[++i], nullptr, 0));
    } else if (std::strcmp(argv[i], "--hii") == 0 && i + 1 < argc) {
      const char* path = argv[++i];
      if (!ReadFile(path, options.hiiPackageList.emplace())) {
        std::fprintf(stderr, "elf2efi: cannot read %s\n", path);
        return 1;
      }
    } else if (pathCount < 2 && argv[i][0] != '-') {
      paths[pathCount++] = argv[i];
    } else {
      return Usage();
    }
  }
  if (pathCount != 2) return Usage();

  std::vector<uint8_t> elf;
  if (!ReadFile(paths[0], elf)) {
    std::fprintf(stderr, "elf2efi: cannot read %s\n", paths[0]);
    return 1;
  }
  const elf2efi::Conversion conversion = elf2efi::ConvertElfToPe(elf, options);
  if (!conversion.error.empty()) {
    std::fprintf(stderr, "elf2efi: %s: %s\n", paths[0], conversion.error.c_str());
    return 1;
  }
  std::ofstream out(paths[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(conversion.image.data()),
            static_cast<std::streamsize>(conversion.image.size()));
  if (!out.flush()) {
    std::fprintf(stderr, "elf2efi: cannot write %s\n", paths[1]);
    std::remove(paths[1]);
    return 1;
  }
  return 0;
}
