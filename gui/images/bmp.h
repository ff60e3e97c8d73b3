// Uncompressed BMP files: `ImageBmpToBlt` for the POST screen's images, and the graphical layer's BMP decoder, which
// takes the same files and also those stored top-down and 32-bit ones with alpha. Depths of 1, 4, 8, 24 and 32 bits;
// every row, palette entry and pixel is read through bounds.
#pragma once

#include "forms/screen/blt_image.h"
#include "gui/kit/image_decoder.h"

// Graphics Output pixels of the image's size. EFI_UNSUPPORTED for a file that is not an uncompressed bottom-up BMP of
// a depth above, EFI_BUFFER_TOO_SMALL for one that ends before its pixels do, EFI_OUT_OF_RESOURCES when the pixels
// cannot be had.
Result<BltImage> ImageBmpToBlt(Bytes data);

class BmpImageDecoder final : public ImageDecoder {
 public:
  ImageFormat Format() const override { return ImageFormat::Bmp; }
  Result<Bitmap> Decode(Bytes data) override;
};
