#include "forms/screen/blt_image.h"

Result<BltImage> BltImage::Allocate(uint32_t width, uint32_t height) {
  size_t bytes = 0;
  if (__builtin_mul_overflow(size_t{width} * height, sizeof(BltPixel), &bytes)) return EFI_OUT_OF_RESOURCES;
  BltImage image;
  image.memory = TRY(PoolBuffer::Allocate(bytes));
  image.width = width;
  image.height = height;
  return image;
}
