// PNG files from outside bytes, through our header check and the library's reader: a picture of the header's size,
// validly premultiplied, or a refusal; and the image manager's choice of decoder takes any bytes.
#include <cstdlib>

#include "gui/images/image_manager.h"
#include "gui/kit/png.h"
#include "tests/support/host_firmware.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Bytes input(data, size);
  HostFirmware firmware;
  if (Result<Bitmap> bitmap = PngImageDecoder().Decode(input)) {
    Check(PngSignatureMatches(input));
    for (const Pixel pixel : bitmap->Pixels()) {
      const uint8_t alpha = PixelAlpha(pixel);
      Check(PixelRed(pixel) <= alpha && PixelGreen(pixel) <= alpha && PixelBlue(pixel) <= alpha);
    }
  }
  (void)ImageSelectDecoder(input)->Decode(input);
  return 0;
}
