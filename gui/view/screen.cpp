#include "gui/view/screen.h"

#include <algorithm>

GuiScreen& GuiScreen::Get() {
  static GuiScreen screen;
  return screen;
}

void GuiScreen::Attach(GraphicsOutputProtocol& gop) {
  gop_ = &gop;
  width_ = gop.mode && gop.mode->info ? gop.mode->info->horizontalResolution : 0;
  height_ = gop.mode && gop.mode->info ? gop.mode->info->verticalResolution : 0;
}

void GuiScreen::Detach() {
  gop_ = nullptr;
  width_ = 0;
  height_ = 0;
  saved_ = PoolBuffer();
}

void GuiScreen::Save() {
  saved_ = PoolBuffer();
  if (gop_ == nullptr || width_ == 0 || height_ == 0) return;
  auto copy = PoolBuffer::Allocate(size_t{width_} * height_ * sizeof(BltPixel));
  if (!copy) return;
  saved_ = std::move(*copy);
  gop_->Blt(gop_, reinterpret_cast<BltPixel*>(saved_.data()), BltOperation::VideoToBltBuffer, 0, 0, 0, 0, width_,
            height_, size_t{width_} * sizeof(BltPixel));
}

void GuiScreen::Restore() {
  if (gop_ == nullptr || saved_.empty()) return;
  gop_->Blt(gop_, reinterpret_cast<BltPixel*>(saved_.data()), BltOperation::BufferToVideo, 0, 0, 0, 0, width_, height_,
            size_t{width_} * sizeof(BltPixel));
}

void GuiScreen::BlitRects(std::span<const RectF> rectangles, const Bitmap& frame) {
  if (gop_ == nullptr || frame.Empty()) return;
  const int32_t right = static_cast<int32_t>(std::min(width_, frame.Width()));
  const int32_t bottom = static_cast<int32_t>(std::min(height_, frame.Height()));
  // The frame's pixels are the screen's: premultiplied words whose bytes are blue, green, red and an alpha that the
  // screen ignores.
  auto* pixels = reinterpret_cast<BltPixel*>(const_cast<Pixel*>(frame.Pixels().data()));
  for (const RectF& rectangle : rectangles) {
    // Truncated toward zero as a rectangle's corner and size, then kept on the frame and the screen.
    const int32_t left = static_cast<int32_t>(rectangle.left);
    const int32_t top = static_cast<int32_t>(rectangle.top);
    const int32_t x = std::max(left, 0);
    const int32_t y = std::max(top, 0);
    const int32_t width = std::min(left + static_cast<int32_t>(rectangle.right - rectangle.left), right) - x;
    const int32_t height = std::min(top + static_cast<int32_t>(rectangle.bottom - rectangle.top), bottom) - y;
    if (width <= 0 || height <= 0) continue;
    gop_->Blt(gop_, pixels, BltOperation::BufferToVideo, static_cast<size_t>(x), static_cast<size_t>(y),
              static_cast<size_t>(x), static_cast<size_t>(y), static_cast<size_t>(width), static_cast<size_t>(height),
              frame.Stride());
  }
}
