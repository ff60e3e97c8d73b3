// An image decoder of the graphical layer: the bytes of one image file in, one bitmap out. The image manager picks
// the decoder by looking at the data (gui/images/image_manager.h); each decoder refuses data that is not its format
// or that is damaged, and never reads outside the bytes that it is given.
#pragma once

#include "gui/kit/bitmap.h"
#include "uefi/status.h"

enum class ImageFormat { Bmp, Png, Jpeg };

class ImageDecoder {
 public:
  virtual ~ImageDecoder() = default;

  virtual ImageFormat Format() const = 0;
  // A premultiplied bitmap of the image's own size. EFI_UNSUPPORTED for data that the decoder does not take,
  // EFI_OUT_OF_RESOURCES when the pixels cannot be had.
  virtual Result<Bitmap> Decode(Bytes data) = 0;
};
