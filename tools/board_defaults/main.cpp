// Writes the board's default stores: the same variables for the standard and the manufacturing defaults, since the
// board's factory settings are its standard ones. A second path also receives the Setup variable's bytes alone, as
// the board seeds it, for the machine tests.
//
//   board_defaults <output> [setup-output]

#include <cstdio>
#include <cstdlib>
#include <span>

#include "board/seeds/board_defaults.h"
#include "engine/variables/nvar_image.h"

void Panic(const char* message) {
  std::fprintf(stderr, "board_defaults: %s\n", message);
  std::abort();
}

bool WriteFile(const char* path, std::span<const uint8_t> bytes) {
  std::FILE* out = std::fopen(path, "wb");
  if (!out) {
    std::perror(path);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  if (std::fclose(out) != 0 || !written) {
    std::perror(path);
    return false;
  }
  return true;
}

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: board_defaults <output> [setup-output]\n");
    return 2;
  }
  const std::array<uint8_t, kPlatformSetupSize> setup = BoardPlatformSetupDefault();
  const uint16_t timeout = kBoardTimeoutSeconds;
  const NvarImageVariable variables[] = {
      {kPlatformSetupVariable.name, kPlatformSetupVariable.vendor, setup},
      {kTimeoutVariable.name, kTimeoutVariable.vendor, BytesOf(timeout)},
  };
  const Result<std::vector<uint8_t>> image = NvarImageWrite(variables);
  if (!image) {
    std::fprintf(stderr, "board_defaults: the store could not be written\n");
    return 1;
  }
  if (!WriteFile(argv[1], *image)) return 1;
  if (argc == 3 && !WriteFile(argv[2], setup)) return 1;
  return 0;
}
