#include "gui/view/surface.h"

namespace {

uint64_t surfaceBytes = 0;

}  // namespace

OffscreenSurface::OffscreenSurface(Bitmap bitmap, Canvas canvas)
    : bitmap_(std::move(bitmap)), canvas_(std::move(canvas)) {
  surfaceBytes += Bytes();
}

OffscreenSurface::~OffscreenSurface() {
  surfaceBytes -= Bytes();
  // The canvas lets go of the pixels before they are freed.
  canvas_ = Canvas();
}

Result<std::unique_ptr<OffscreenSurface>> OffscreenSurface::Create(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return EFI_INVALID_PARAMETER;
  auto bitmap = TRY(Bitmap::Allocate(static_cast<uint32_t>(width), static_cast<uint32_t>(height)));
  auto canvas = TRY(Canvas::Over(bitmap));
  return std::make_unique<OffscreenSurface>(std::move(bitmap), std::move(canvas));
}

uint64_t OffscreenSurface::TotalBytes() { return surfaceBytes; }
