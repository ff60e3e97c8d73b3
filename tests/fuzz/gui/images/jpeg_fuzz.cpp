// JPEG files from outside bytes (the POST logo, pictures of the graphical pages): both front ends decode a picture of
// the frame's size or refuse, and every byte they read lies inside the file, which ASan checks.
#include "gui/images/jpeg.h"
#include "tests/fuzz/gui/images/image_checks.h"
#include "tests/support/host_firmware.h"

using image_checks::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Bytes input(data, size);
  HostFirmware firmware;
  Result<JpegHeader> header = JpegParseMarkers(input, JpegFrontEnd::Blt);
  if (Result<BltImage> image = ImageJpegToBlt(input)) {
    Check(header && image->width == header->width && image->height == header->height);
    Check(image->memory.size() == size_t{image->width} * image->height * sizeof(BltPixel));
    for (size_t i = 0; i < size_t{image->width} * image->height; ++i) Check(image->pixels()[i].reserved == 0);
  } else {
    Check(image.status() == EFI_UNSUPPORTED || image.status() == EFI_OUT_OF_RESOURCES);
  }
  if (Result<Bitmap> bitmap = JpegDecoder().Decode(input)) {
    Check(header && bitmap->Width() == header->width && bitmap->Height() == header->height);
    for (const Pixel pixel : bitmap->Pixels()) Check(PixelAlpha(pixel) == 0xFF);
  }
  return 0;
}
