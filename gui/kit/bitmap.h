// A 32-bit picture in memory, the one pixel format of the graphical layer: premultiplied ARGB words, alpha in the top
// byte. In memory that is blue, green, red, alpha: both the layout of Cairo's ARGB32 surfaces and of the GOP's BLT
// pixels, so a bitmap is drawn on by Cairo and copied to the screen without conversion. Decoders fill one, views
// paint into one, the frame is one.
#pragma once

#include <cstdint>
#include <span>

#include "uefi/pool.h"
#include "uefi/status.h"

using Pixel = uint32_t;

constexpr uint32_t kPixelAlphaShift = 24;
constexpr uint32_t kPixelRedShift = 16;
constexpr uint32_t kPixelGreenShift = 8;
constexpr Pixel kPixelOpaque = Pixel{0xFF} << kPixelAlphaShift;

constexpr Pixel PixelFromArgb(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue) {
  return Pixel{alpha} << kPixelAlphaShift | Pixel{red} << kPixelRedShift | Pixel{green} << kPixelGreenShift | blue;
}
constexpr uint8_t PixelAlpha(Pixel pixel) { return pixel >> kPixelAlphaShift; }
constexpr uint8_t PixelRed(Pixel pixel) { return pixel >> kPixelRedShift; }
constexpr uint8_t PixelGreen(Pixel pixel) { return pixel >> kPixelGreenShift; }
constexpr uint8_t PixelBlue(Pixel pixel) { return pixel; }

class Bitmap {
 public:
  // The largest side that the graphical layer accepts, from any source; far above every screen mode.
  static constexpr uint32_t kMaximumSide = 16384;

  Bitmap() = default;
  Bitmap(Bitmap&&) = default;
  Bitmap& operator=(Bitmap&&) = default;

  // Transparent black. The size may come from outside (an image header): a side of 0 or above `kMaximumSide` is
  // EFI_INVALID_PARAMETER, memory that cannot be had is EFI_OUT_OF_RESOURCES.
  static Result<Bitmap> Allocate(uint32_t width, uint32_t height);
  Result<Bitmap> Copy() const;

  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  // Bytes from one row to the next; rows are packed.
  uint32_t Stride() const { return width_ * sizeof(Pixel); }

  std::span<Pixel> Pixels();
  std::span<const Pixel> Pixels() const;
  std::span<Pixel> Row(uint32_t y);
  std::span<const Pixel> Row(uint32_t y) const;
  Pixel& At(uint32_t x, uint32_t y) { return Row(y)[x]; }
  Pixel At(uint32_t x, uint32_t y) const { return Row(y)[x]; }

  void Fill(Pixel pixel);

 private:
  Bitmap(PoolBuffer memory, uint32_t width, uint32_t height)
      : memory_(std::move(memory)), width_(width), height_(height) {}

  PoolBuffer memory_;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
};
