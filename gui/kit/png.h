// The graphical layer's PNG decoder, over the PNG reader that Cairo brings (libpng underneath). The image's header is
// checked by us first, so that a forged size is refused before the library asks for memory.
#pragma once

#include "gui/kit/image_decoder.h"

// The eight bytes that every PNG file starts with.
bool PngSignatureMatches(Bytes data);

class PngImageDecoder final : public ImageDecoder {
 public:
  ImageFormat Format() const override { return ImageFormat::Png; }
  Result<Bitmap> Decode(Bytes data) override;
};
