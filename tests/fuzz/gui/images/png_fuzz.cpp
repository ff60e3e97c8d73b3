// PNG files from outside bytes, through our header check and the library's reader: a picture of the header's size,
// validly premultiplied, or a refusal; and the image manager's choice of decoder takes any bytes.
#include "gui/images/image_manager.h"
#include "gui/kit/png.h"
#include "tests/fuzz/gui/images/image_checks.h"
#include "tests/support/host_firmware.h"

using image_checks::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Bytes input(data, size);
  HostFirmware firmware;
  if (Result<Bitmap> bitmap = PngImageDecoder().Decode(input)) {
    Check(PngSignatureMatches(input));
    image_checks::CheckPremultiplied(*bitmap);
  }
  (void)ImageSelectDecoder(input)->Decode(input);
  return 0;
}
