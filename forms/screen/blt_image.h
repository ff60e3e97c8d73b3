// A decoded picture as Graphics Output draws it: width x height pixels, row after row, in pool memory because its
// size comes from the image file.
#pragma once

#include "uefi/graphics_output.h"
#include "uefi/pool.h"

struct BltImage {
  PoolBuffer memory;
  uint32_t width = 0;
  uint32_t height = 0;

  // EFI_OUT_OF_RESOURCES when the size overflows or the pool is exhausted; zero-filled.
  static Result<BltImage> Allocate(uint32_t width, uint32_t height);

  BltPixel* pixels() { return reinterpret_cast<BltPixel*>(memory.data()); }
  const BltPixel* pixels() const { return reinterpret_cast<const BltPixel*>(memory.data()); }
  BltPixel& At(uint32_t x, uint32_t y) { return pixels()[size_t{y} * width + x]; }
  const BltPixel& At(uint32_t x, uint32_t y) const { return pixels()[size_t{y} * width + x]; }
  bool empty() const { return width == 0 || height == 0; }
};

// The size of a BMP file's two headers, before its pixels in the files that the POST screen writes and reads.
inline constexpr size_t kBmpHeaderSize = 54;

// The decoders of the image formats that the POST screen accepts; the build gives them.
class ImageDecoders {
 public:
  // Uncompressed BMP files; EFI_UNSUPPORTED for other kinds, EFI_BUFFER_TOO_SMALL for a short file.
  virtual Result<BltImage> ImageBmpToBlt(Bytes file) = 0;
  virtual Result<BltImage> ImageJpegToBlt(Bytes file) = 0;

 protected:
  ~ImageDecoders() = default;
};
