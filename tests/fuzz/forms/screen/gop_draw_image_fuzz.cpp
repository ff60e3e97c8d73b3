// POST images from outside bytes (the logo file, the OEM badging images), decoded by the build's decoders and drawn
// at every placement: drawing clips to the screen and reads only inside the decoded image, which ASan checks. The
// decoders themselves are fuzzed with the graphical layer's images.
#include "forms/screen/gop_screen.h"
#include "gui/images/blt_decoders.h"
#include "tests/host/forms/screen/screen_only_needs.h"
#include "tests/support/host_firmware.h"
#include "tests/support/host_graphics.h"

namespace {

constexpr size_t kPlacements = 10;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Bytes input(data, size);
  HostFirmware firmware;
  HostGraphics display;
  ScreenOnlyNeeds needs(display.protocol());
  ImageBltDecoders decoders;
  GopScreen screen(needs, decoders);
  screen.state().logoNativeMode = size % 2 == 0;
  screen.state().logoDrawing = size % 3 == 0 ? 1 : 0;
  uint64_t width = 0, height = 0;
  (void)screen.GopDrawImage(input, static_cast<Placement>(size % kPlacements), 0, 0, false, width, height);
  return 0;
}
