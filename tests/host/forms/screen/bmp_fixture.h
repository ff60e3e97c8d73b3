// Writes 24-bit BMP files, rows bottom-up, for the tests of the POST images.
#pragma once

#include <functional>
#include <vector>

#include "forms/screen/blt_image.h"
#include "uefi/bytes.h"

namespace bmp_fixture {

inline std::vector<uint8_t> BmpFile(uint32_t width, uint32_t height,
                                    const std::function<BltPixel(uint32_t x, uint32_t y)>& pixelAt) {
  const size_t row = (size_t{width} * 3 + 3) & ~size_t{3};
  std::vector<uint8_t> file(kBmpHeaderSize + row * height);
  file[0] = 'B', file[1] = 'M';
  (void)WriteAt<uint32_t>(file, 2, static_cast<uint32_t>(file.size()));
  (void)WriteAt<uint32_t>(file, 10, kBmpHeaderSize);
  (void)WriteAt<uint32_t>(file, 14, 40);
  (void)WriteAt<uint32_t>(file, 18, width);
  (void)WriteAt<uint32_t>(file, 22, height);
  (void)WriteAt<uint16_t>(file, 26, 1);
  (void)WriteAt<uint16_t>(file, 28, 24);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const BltPixel colour = pixelAt(x, y);
      uint8_t* pixel = &file[kBmpHeaderSize + (height - 1 - y) * row + x * 3];
      pixel[0] = colour.blue, pixel[1] = colour.green, pixel[2] = colour.red;
    }
  }
  return file;
}

}  // namespace bmp_fixture
