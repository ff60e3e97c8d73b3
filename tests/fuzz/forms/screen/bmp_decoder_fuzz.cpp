// BMP files from outside bytes (the logo file, the OEM badging images): a decoded image has the header's size and
// every pixel is read from inside the file, which ASan checks; drawing it clips to the screen.
#include <cstdlib>

#include "forms/screen/bmp_decoder.h"
#include "forms/screen/gop_screen.h"
#include "tests/host/forms/screen/screen_only_needs.h"
#include "tests/support/host_firmware.h"
#include "tests/support/host_graphics.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Bytes input(data, size);
  HostFirmware firmware;
  BmpDecoder decoder;
  if (Result<BltImage> image = decoder.ImageBmpToBlt(input)) {
    Check(!image->empty());
    Check(image->memory.size() == size_t{image->width} * image->height * sizeof(BltPixel));
  }
  if (size < 2 || data[0] != 'B' || data[1] != 'M') return 0;

  HostGraphics display;
  ScreenOnlyNeeds needs(display.protocol());
  GopScreen screen(needs, decoder);
  screen.state().logoNativeMode = size % 2 == 0;
  screen.state().logoDrawing = size % 3 == 0 ? 1 : 0;
  uint64_t width = 0, height = 0;
  (void)screen.GopDrawImage(input, static_cast<Placement>(size % 10), 0, 0, false, width, height);
  return 0;
}
