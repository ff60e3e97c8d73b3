#include "gui/kit/bitmap.h"

#include <algorithm>
#include <cstring>

Result<Bitmap> Bitmap::Allocate(uint32_t width, uint32_t height) {
  if (width == 0 || height == 0 || width > kMaximumSide || height > kMaximumSide) return EFI_INVALID_PARAMETER;
  const uint64_t size = uint64_t{width} * height * sizeof(Pixel);
  auto memory = TRY(PoolBuffer::Allocate(size));
  return Bitmap(std::move(memory), width, height);
}

Result<Bitmap> Bitmap::Copy() const {
  if (Empty()) return Bitmap();
  auto copy = TRY(Allocate(width_, height_));
  std::memcpy(copy.memory_.data(), memory_.data(), memory_.size());
  return copy;
}

std::span<Pixel> Bitmap::Pixels() { return {reinterpret_cast<Pixel*>(memory_.data()), size_t{width_} * height_}; }

std::span<const Pixel> Bitmap::Pixels() const {
  return {reinterpret_cast<const Pixel*>(memory_.data()), size_t{width_} * height_};
}

std::span<Pixel> Bitmap::Row(uint32_t y) { return Pixels().subspan(size_t{y} * width_, width_); }

std::span<const Pixel> Bitmap::Row(uint32_t y) const { return Pixels().subspan(size_t{y} * width_, width_); }

void Bitmap::Fill(Pixel pixel) { std::ranges::fill(Pixels(), pixel); }
