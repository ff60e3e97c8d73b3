// Writes the board's default stores: the same variables for the standard and the manufacturing defaults, since the
// board's factory settings are its standard ones.
//
//   board_defaults <output>

#include <cstdio>
#include <cstdlib>

#include "board/seeds/board_defaults.h"
#include "engine/variables/nvar_image.h"

void Panic(const char* message) {
  std::fprintf(stderr, "board_defaults: %s\n", message);
  std::abort();
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: board_defaults <output>\n");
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
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(image->data(), 1, image->size(), out) == image->size();
  if (std::fclose(out) != 0 || !written) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
