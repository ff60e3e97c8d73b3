#include "gui/kit/color_matrix.h"

#include <algorithm>

namespace {

constexpr float kChannelMaximum = 255;
constexpr size_t kRowLength = 5;
constexpr size_t kOffsetColumn = 4;

// Rounded to the nearest; no call into the C library's maths.
uint8_t ToChannel(float value) { return static_cast<uint8_t>(std::clamp(value, 0.0f, kChannelMaximum) + 0.5f); }

}  // namespace

Pixel ApplyColorMatrix(const ColorMatrix& matrix, Pixel pixel) {
  const uint8_t alpha = PixelAlpha(pixel);
  // Back to straight channels: a transparent pixel has no colour to speak of.
  float in[4] = {0, 0, 0, static_cast<float>(alpha)};
  if (alpha != 0) {
    const float unpremultiply = kChannelMaximum / alpha;
    in[0] = PixelRed(pixel) * unpremultiply;
    in[1] = PixelGreen(pixel) * unpremultiply;
    in[2] = PixelBlue(pixel) * unpremultiply;
  }
  float out[4];
  for (size_t row = 0; row < 4; ++row) {
    const float* factors = &matrix[row * kRowLength];
    out[row] =
        factors[0] * in[0] + factors[1] * in[1] + factors[2] * in[2] + factors[3] * in[3] + factors[kOffsetColumn];
  }
  const uint8_t newAlpha = ToChannel(out[3]);
  const float premultiply = newAlpha / kChannelMaximum;
  return PixelFromArgb(newAlpha, ToChannel(std::clamp(out[0], 0.0f, kChannelMaximum) * premultiply),
                       ToChannel(std::clamp(out[1], 0.0f, kChannelMaximum) * premultiply),
                       ToChannel(std::clamp(out[2], 0.0f, kChannelMaximum) * premultiply));
}

void ApplyColorMatrix(const ColorMatrix& matrix, std::span<Pixel> pixels) {
  for (Pixel& pixel : pixels) pixel = ApplyColorMatrix(matrix, pixel);
}
