#include "engine/logo/post_image_scale.h"

namespace {

constexpr uint32_t kFixedOne = 256;  // 8.8 fixed point
constexpr uint32_t kFractionMask = kFixedOne - 1;

int32_t Blend(int32_t from, int32_t to, uint32_t fraction) {
  return from * static_cast<int32_t>(kFixedOne) + static_cast<int32_t>(fraction) * (to - from);
}

}  // namespace

void PostImageScale(const BltImage& source, BltImage& destination) {
  if (destination.height == 0 || destination.width == 0 || source.empty()) return;
  const uint64_t stepX = uint64_t{source.width} * kFixedOne / destination.width;
  const uint64_t stepY = uint64_t{source.height} * kFixedOne / destination.height;
  for (uint32_t j = 0; j < destination.height; ++j) {
    const uint64_t sourceY = j * stepY;
    const auto top = static_cast<uint32_t>(sourceY >> 8);
    if (top >= source.height) break;
    const auto fy = static_cast<uint32_t>(sourceY & kFractionMask);
    const uint32_t below = top + 1 < source.height ? top + 1 : top;
    for (uint32_t i = 0; i < destination.width; ++i) {
      const uint64_t sourceX = i * stepX;
      const auto left = static_cast<uint32_t>(sourceX >> 8);
      if (left >= source.width) break;
      const auto fx = static_cast<uint32_t>(sourceX & kFractionMask);
      const uint32_t right = left + 1 < source.width ? left + 1 : left;
      const BltPixel& a = source.At(left, top);
      const BltPixel& b = source.At(right, top);
      const BltPixel& c = source.At(left, below);
      const BltPixel& d = source.At(right, below);
      const auto channel = [&](uint8_t BltPixel::* member) {
        const int32_t upper = Blend(a.*member, b.*member, fx);
        const int32_t lower = Blend(c.*member, d.*member, fx);
        return static_cast<uint8_t>(
            (upper * static_cast<int32_t>(kFixedOne) + static_cast<int32_t>(fy) * (lower - upper)) >> 16);
      };
      BltPixel& out = destination.At(i, j);
      out.blue = channel(&BltPixel::blue);
      out.green = channel(&BltPixel::green);
      out.red = channel(&BltPixel::red);
    }
  }
}
