// The off-screen surface of a view: a bitmap of the view's size with a canvas over it, into which the view paints its
// content. Every surface alive is counted in one byte total, so that a test or a leak report can see what the views
// hold; leaving setup brings it back to 0.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/kit/bitmap.h"
#include "gui/kit/canvas.h"

class OffscreenSurface {
 public:
  // Transparent. A side of 0 or less is EFI_INVALID_PARAMETER; memory that cannot be had EFI_OUT_OF_RESOURCES.
  static Result<std::unique_ptr<OffscreenSurface>> Create(int32_t width, int32_t height);
  // `canvas` draws into `bitmap`.
  OffscreenSurface(Bitmap bitmap, Canvas canvas);
  OffscreenSurface(const OffscreenSurface&) = delete;
  OffscreenSurface& operator=(const OffscreenSurface&) = delete;
  ~OffscreenSurface();

  Canvas& GetCanvas() { return canvas_; }
  Bitmap& GetBitmap() { return bitmap_; }
  const Bitmap& GetBitmap() const { return bitmap_; }
  int32_t Width() const { return static_cast<int32_t>(bitmap_.Width()); }
  int32_t Height() const { return static_cast<int32_t>(bitmap_.Height()); }
  // Every pixel that the view paints is opaque, so the surface may be copied rather than blended.
  bool Opaque() const { return opaque_; }
  void SetOpaque(bool opaque) { opaque_ = opaque; }
  uint64_t Bytes() const { return uint64_t{bitmap_.Width()} * bitmap_.Height() * sizeof(Pixel); }

  // The pixel bytes of every surface alive.
  static uint64_t TotalBytes();

 private:
  // The canvas draws into the bitmap: it goes first.
  Bitmap bitmap_;
  Canvas canvas_;
  bool opaque_ = false;
};
