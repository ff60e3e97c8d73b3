// The POST screen's image decoders, as the engine asks for them: this layer's BMP and JPEG front ends.
#pragma once

#include "gui/images/bmp.h"
#include "gui/images/jpeg.h"

class ImageBltDecoders final : public ImageDecoders {
 public:
  Result<BltImage> ImageBmpToBlt(Bytes file) override { return ::ImageBmpToBlt(file); }
  Result<BltImage> ImageJpegToBlt(Bytes file) override { return ::ImageJpegToBlt(file); }
};
