#include "gui/kit/blur.h"

#include <algorithm>
#include <array>
#include <vector>

#include "uefi/pool.h"

namespace {

constexpr int32_t kBoxSide = 2 * kBackdropBlurRadius + 1;
constexpr size_t kChannelValues = 256;
constexpr size_t kColourPlanes = 3;

// An average of one box of bytes is one lookup: the sums run from 0 to 21 x 255.
constexpr auto kDivideByBox = [] {
  std::array<uint8_t, kBoxSide * kChannelValues> table{};
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(i / kBoxSide);
  return table;
}();

struct ChannelSums {
  uint32_t red = 0;
  uint32_t green = 0;
  uint32_t blue = 0;

  void Add(Pixel pixel) {
    red += PixelRed(pixel);
    green += PixelGreen(pixel);
    blue += PixelBlue(pixel);
  }
  void Take(Pixel pixel) {
    red -= PixelRed(pixel);
    green -= PixelGreen(pixel);
    blue -= PixelBlue(pixel);
  }
};

// The colour planes of the horizontal pass, which the vertical pass reads.
struct Planes {
  uint8_t* red;
  uint8_t* green;
  uint8_t* blue;

  Pixel At(size_t index) const { return PixelFromArgb(0, red[index], green[index], blue[index]); }
};

void BlurRows(const Bitmap& frame, const Planes& planes, int32_t width, int32_t height) {
  for (int32_t y = 0; y < height; ++y) {
    auto row = frame.Row(static_cast<uint32_t>(y));
    ChannelSums sums;
    for (int32_t i = -kBackdropBlurRadius; i <= kBackdropBlurRadius; ++i) sums.Add(row[std::clamp(i, 0, width - 1)]);
    const size_t base = size_t(y) * size_t(width);
    for (int32_t x = 0; x < width; ++x) {
      planes.red[base + x] = kDivideByBox[sums.red];
      planes.green[base + x] = kDivideByBox[sums.green];
      planes.blue[base + x] = kDivideByBox[sums.blue];
      sums.Add(row[std::min(x + kBackdropBlurRadius + 1, width - 1)]);
      sums.Take(row[std::max(x - kBackdropBlurRadius, 0)]);
    }
  }
}

void BlurColumns(Bitmap& frame, const Planes& planes, int32_t width, int32_t height) {
  const auto at = [&](int32_t x, int32_t y) { return planes.At(size_t(y) * size_t(width) + size_t(x)); };
  for (int32_t x = 0; x < width; ++x) {
    ChannelSums sums;
    for (int32_t i = -kBackdropBlurRadius; i <= kBackdropBlurRadius; ++i) sums.Add(at(x, std::clamp(i, 0, height - 1)));
    for (int32_t y = 0; y < height; ++y) {
      frame.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) =
          kPixelOpaque | PixelFromArgb(0, kDivideByBox[sums.red], kDivideByBox[sums.green], kDivideByBox[sums.blue]);
      sums.Add(at(x, std::min(y + kBackdropBlurRadius + 1, height - 1)));
      sums.Take(at(x, std::max(y - kBackdropBlurRadius, 0)));
    }
  }
}

// One box pass over `count` pixels that lie `step` apart, transparent beyond both ends, into `line`.
void BoxLine(Pixel* pixels, size_t count, size_t step, int32_t half, std::vector<Pixel>& line) {
  const uint32_t side = static_cast<uint32_t>(2 * half + 1);
  uint32_t sums[4] = {};
  const auto add = [&](size_t index, int sign) {
    const Pixel pixel = pixels[index * step];
    sums[0] += sign * PixelAlpha(pixel);
    sums[1] += sign * PixelRed(pixel);
    sums[2] += sign * PixelGreen(pixel);
    sums[3] += sign * PixelBlue(pixel);
  };
  const int64_t last = static_cast<int64_t>(count) - 1;
  for (int64_t i = 0; i <= std::min<int64_t>(half, last); ++i) add(static_cast<size_t>(i), 1);
  for (size_t i = 0; i < count; ++i) {
    line[i] = PixelFromArgb(static_cast<uint8_t>(sums[0] / side), static_cast<uint8_t>(sums[1] / side),
                            static_cast<uint8_t>(sums[2] / side), static_cast<uint8_t>(sums[3] / side));
    const int64_t entering = static_cast<int64_t>(i) + half + 1;
    const int64_t leaving = static_cast<int64_t>(i) - half;
    if (entering <= last) add(static_cast<size_t>(entering), 1);
    if (leaving >= 0) add(static_cast<size_t>(leaving), -1);
  }
  for (size_t i = 0; i < count; ++i) pixels[i * step] = line[i];
}

constexpr int32_t kSoftBlurPasses = 3;

}  // namespace

void SurfaceBoxBlur(Bitmap& frame, int32_t width, int32_t height) {
  width = std::min(width, static_cast<int32_t>(frame.Width()));
  height = std::min(height, static_cast<int32_t>(frame.Height()));
  if (width <= 0 || height <= 0) return;
  const size_t planeSize = size_t(width) * size_t(height);
  auto memory = PoolBuffer::Allocate(planeSize * kColourPlanes);
  if (!memory) return;
  uint8_t* base = memory->data();
  const Planes planes{base, base + planeSize, base + 2 * planeSize};
  BlurRows(frame, planes, width, height);
  BlurColumns(frame, planes, width, height);
}

void SoftBlur(Bitmap& bitmap, int32_t radius) {
  if (radius < 1 || bitmap.Empty()) return;
  // Three boxes of this half-width spread about as far as a Gaussian of the radius.
  const int32_t half = std::max(1, (radius + kSoftBlurPasses - 1) / kSoftBlurPasses);
  const size_t width = bitmap.Width();
  const size_t height = bitmap.Height();
  std::vector<Pixel> line(std::max(width, height));
  Pixel* pixels = bitmap.Pixels().data();
  for (int32_t pass = 0; pass < kSoftBlurPasses; ++pass) {
    for (size_t y = 0; y < height; ++y) BoxLine(pixels + y * width, width, 1, half, line);
    for (size_t x = 0; x < width; ++x) BoxLine(pixels + x, height, width, half, line);
  }
}
