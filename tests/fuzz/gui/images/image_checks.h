// What every decoded picture of the image fuzzers must satisfy.
#pragma once

#include <cstdlib>

#include "gui/kit/bitmap.h"

namespace image_checks {

inline void Check(bool holds) {
  if (!holds) std::abort();
}

// No colour channel above the alpha that it was multiplied by.
inline void CheckPremultiplied(const Bitmap& bitmap) {
  for (const Pixel pixel : bitmap.Pixels()) {
    const uint8_t alpha = PixelAlpha(pixel);
    Check(PixelRed(pixel) <= alpha && PixelGreen(pixel) <= alpha && PixelBlue(pixel) <= alpha);
  }
}

}  // namespace image_checks
