// Reads the uncompressed BMP files that the board ships for its POST images (24 or 32 bits a pixel, rows bottom-up
// or top-down). JPEG data is refused until a JPEG decoder is part of the driver.
#pragma once

#include "forms/screen/blt_image.h"

class BmpDecoder final : public ImageDecoders {
 public:
  Result<BltImage> ImageBmpToBlt(Bytes file) override;
  Result<BltImage> ImageJpegToBlt(Bytes file) override;
};

// The size of a BMP file's two headers.
inline constexpr size_t kBmpHeaderSize = 54;
