// BMP files from outside bytes: both readers give a picture of the header's size or refuse, without reading outside
// the file, and the bitmap reader's pixels are validly premultiplied.
#include "gui/images/bmp.h"
#include "tests/fuzz/gui/images/image_checks.h"
#include "tests/support/host_firmware.h"

using image_checks::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Bytes input(data, size);
  HostFirmware firmware;
  if (Result<BltImage> image = ImageBmpToBlt(input)) {
    Check(!image->empty());
    Check(image->memory.size() == size_t{image->width} * image->height * sizeof(BltPixel));
    // Every bottom-up file that a bitmap can hold, the bitmap reader takes as well.
    if (image->width <= Bitmap::kMaximumSide && image->height <= Bitmap::kMaximumSide) {
      Result<Bitmap> bitmap = BmpImageDecoder().Decode(input);
      Check(bitmap && bitmap->Width() == image->width && bitmap->Height() == image->height);
    }
  }
  if (Result<Bitmap> bitmap = BmpImageDecoder().Decode(input)) {
    image_checks::CheckPremultiplied(*bitmap);
  }
  return 0;
}
