#include "gui/overlay/gop_overlay.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gui/kit/picture.h"
#include "uefi/handles.h"

namespace {

// The part of a `width` x `height` rectangle at (x, y) that lies inside a window of `windowWidth` x `windowHeight`
// at the origin: the first column and row inside, and how many of each.
struct Clip {
  uint32_t skipX = 0;
  uint32_t skipY = 0;
  uint32_t columns = 0;
  uint32_t rows = 0;
  int64_t windowX = 0;
  int64_t windowY = 0;
};

Clip ClipTo(int64_t x, int64_t y, uint32_t width, uint32_t height, int64_t windowWidth, int64_t windowHeight) {
  const int64_t left = std::max<int64_t>(x, 0);
  const int64_t top = std::max<int64_t>(y, 0);
  const int64_t right = std::min<int64_t>(x + width, windowWidth);
  const int64_t bottom = std::min<int64_t>(y + height, windowHeight);
  if (right <= left || bottom <= top) return {};
  return {.skipX = static_cast<uint32_t>(left - x),
          .skipY = static_cast<uint32_t>(top - y),
          .columns = static_cast<uint32_t>(right - left),
          .rows = static_cast<uint32_t>(bottom - top),
          .windowX = left,
          .windowY = top};
}

}  // namespace

GopOverlay::GopOverlay(OverlayWindowFactory* windows, GraphicsOutputProtocol& gop, OwnPointerProtocol* pointer)
    : windows_(windows), gop_(gop), pointer_(pointer) {
  screen_.QueryMode = &QueryMode;
  screen_.SetMode = &SetMode;
  screen_.Blt = &Blt;
  screen_.mode = gop.mode;
  screen_.owner = this;
  if (pointer_) {
    static_cast<OwnPointerProtocol&>(pointerCopy_) = *pointer_;
    pointerCopy_.GetPosition = &PointerPosition;
    pointerCopy_.GetState = &PointerButtons;
    pointerCopy_.owner = this;
  }
}

GopOverlay::~GopOverlay() { Release(); }

Status GopOverlay::Enable(CView& pageView, CView* cursor) {
  if (!overlay_) {
    auto* overlay = LocateProtocol<GopOverlayProtocol>();
    if (!overlay) return EFI_NOT_FOUND;
    overlay_ = overlay;
    overlay_->SetPointer(overlay_, PointerCopy());
    overlay_->RegisterGraphicsOutput(overlay_, &screen_, 1);
    overlay_->Start(overlay_);
  }
  if (LiveWindow()) return EFI_SUCCESS;
  window_ = windows_ ? windows_->OverlayWindowCreate(pageView, *overlay_) : nullptr;
  windowView_ = window_ ? window_->View() : nullptr;
  // The pointer's cursor stays above the window.
  if (cursor) cursor->BringToFront();
  if (LiveWindow()) return EFI_SUCCESS;
  window_ = nullptr;
  overlay_->Hide(overlay_);
  overlay_->Unregister(overlay_);
  overlay_->RegisterGraphicsOutput(overlay_, nullptr, 0);
  overlay_ = nullptr;
  return EFI_NOT_FOUND;
}

Status GopOverlay::Toggle(CView& pageView, CView* cursor) {
  TRY(Enable(pageView, cursor));
  if (overlay_->shown) {
    overlay_->Hide(overlay_);
    if (CView* view = WindowView()) view->SendToBack();
    active_ = false;
  } else {
    Show();
    if (CView* view = WindowView()) view->BringToFront();
    active_ = true;
  }
  return EFI_SUCCESS;
}

void GopOverlay::Show() {
  OverlayWindow* window = LiveWindow();
  if (!window || !overlay_) return;
  overlay_->Show(overlay_);
  WindowView()->SetVisible(true);
  window->UpdateFetch();
}

void GopOverlay::Off() {
  if (editOverlay_ && overlay_) {
    overlay_->Hide(overlay_);
    if (CView* view = WindowView()) view->SendToBack();
    editOverlay_ = false;
  }
  if (overlay_) overlay_->SetMode(overlay_, OverlayMode::Off);
}

bool GopOverlay::WindowPressed() {
  OverlayWindow* window = LiveWindow();
  return window && window->Dragging();
}

void GopOverlay::Release() {
  if (!overlay_) return;
  overlay_->Hide(overlay_);
  overlay_->Unregister(overlay_);
  overlay_->RegisterGraphicsOutput(overlay_, nullptr, 0);
  overlay_ = nullptr;
  window_ = nullptr;
  windowView_ = nullptr;
  active_ = editOverlay_ = false;
}

OverlayWindow* GopOverlay::LiveWindow() {
  // The window's view holds the widget: once the view is gone, so is the widget.
  if (!windowView_.Get()) window_ = nullptr;
  return window_;
}

GopOverlay::Rect GopOverlay::Window() {
  Rect rect;
  uint32_t width = 0;
  uint32_t height = 0;
  if (!overlay_ || Failed(overlay_->GetPosition(overlay_, 0, &rect.top, &rect.left)) ||
      Failed(overlay_->GetSize(overlay_, &width, &height))) {
    return {};
  }
  rect.width = static_cast<int32_t>(std::min<uint32_t>(width, INT32_MAX));
  rect.height = static_cast<int32_t>(std::min<uint32_t>(height, INT32_MAX));
  return rect;
}

bool GopOverlay::Inside(int32_t x, int32_t y) {
  const Rect window = Window();
  // The edges are not inside.
  return int64_t{window.left} < x && x < int64_t{window.left} + window.width && int64_t{window.top} < y &&
         y < int64_t{window.top} + window.height;
}

bool GopOverlay::HitTest(int32_t x, int32_t y) {
  if (!overlay_) return false;
  OverlayWindow* window = LiveWindow();
  const bool mine = overlay_->shown && Inside(x, y) && !(window && window->Dragging());
  overlay_->SetPointer(overlay_, mine ? PointerCopy() : nullptr);
  return mine;
}

Status GopOverlay::PointerGate() {
  if (!overlay_) return EFI_SUCCESS;
  if (!overlay_->shown) return EFI_UNSUPPORTED;
  return EFI_NOT_READY;
}

Status EFIAPI GopOverlay::PointerPosition(OwnPointerProtocol* self, int32_t* x, int32_t* y, int32_t* third) {
  GopOverlay& overlay = Of(self);
  if (const Status gate = overlay.PointerGate(); gate != EFI_NOT_READY) return gate;
  int32_t realX = 0;
  int32_t realY = 0;
  int32_t realThird = 0;
  const Status read = overlay.pointer_->GetPosition(overlay.pointer_, &realX, &realY, &realThird);
  OverlayWindow* window = overlay.LiveWindow();
  if (!Failed(read) && overlay.Inside(realX, realY) && !(window && window->Dragging())) {
    *x = realX;
    *y = realY;
    *third = realThird;
    return EFI_SUCCESS;
  }
  *x = *y = *third = 0;
  return EFI_NOT_READY;
}

Status EFIAPI GopOverlay::PointerButtons(OwnPointerProtocol* self, PointerButtonCode* code) {
  GopOverlay& overlay = Of(self);
  if (const Status gate = overlay.PointerGate(); gate != EFI_NOT_READY) return gate;
  int32_t x = 0;
  int32_t y = 0;
  int32_t third = 0;
  OverlayWindow* window = overlay.LiveWindow();
  if (!Failed(overlay.pointer_->GetPosition(overlay.pointer_, &x, &y, &third)) && overlay.Inside(x, y) &&
      !(window && window->Dragging())) {
    return overlay.pointer_->GetState(overlay.pointer_, code);
  }
  *code = PointerButtonCode::None;
  return EFI_NOT_READY;
}

Status EFIAPI GopOverlay::QueryMode(GraphicsOutputProtocol* self, uint32_t mode, size_t* size,
                                    GraphicsModeInformation** info) {
  GraphicsOutputProtocol& real = Of(self).gop_;
  return real.QueryMode(&real, mode, size, info);
}

Status EFIAPI GopOverlay::SetMode(GraphicsOutputProtocol* self, uint32_t mode) {
  GraphicsOutputProtocol& real = Of(self).gop_;
  return real.SetMode(&real, mode);
}

Status EFIAPI GopOverlay::Blt(GraphicsOutputProtocol* self, BltPixel* buffer, BltOperation operation, size_t sourceX,
                              size_t sourceY, size_t destinationX, size_t destinationY, size_t width, size_t height,
                              size_t delta) {
  GopOverlay& overlay = Of(self);
  OverlayWindow* window = overlay.LiveWindow();
  if (!window || !window->ContentView() || !overlay.WindowView()) return EFI_NOT_FOUND;
  if (operation == BltOperation::BufferToVideo && !buffer) {
    overlay.WindowView()->SetVisible(false);
    return EFI_SUCCESS;
  }
  if (operation != BltOperation::BufferToVideo && operation != BltOperation::VideoToBltBuffer) return EFI_SUCCESS;
  // The caller's buffer is read as the protocol defines it: rows `delta` bytes apart (0: `width` pixels), the
  // rectangle at the source or destination position in it.
  if (delta % sizeof(BltPixel) != 0) return EFI_INVALID_PARAMETER;
  const size_t rowPixels = delta == 0 ? width : delta / sizeof(BltPixel);
  if (width > UINT32_MAX || height > UINT32_MAX || rowPixels < width) return EFI_INVALID_PARAMETER;
  const size_t bufferX = operation == BltOperation::BufferToVideo ? sourceX : destinationX;
  const size_t bufferY = operation == BltOperation::BufferToVideo ? sourceY : destinationY;
  const size_t screenX = operation == BltOperation::BufferToVideo ? destinationX : sourceX;
  const size_t screenY = operation == BltOperation::BufferToVideo ? destinationY : sourceY;
  if (bufferX > rowPixels - width || screenX > INT32_MAX || screenY > INT32_MAX) return EFI_INVALID_PARAMETER;
  BltPixel* first = buffer + bufferY * rowPixels + bufferX;
  const auto x = static_cast<int32_t>(screenX);
  const auto y = static_cast<int32_t>(screenY);
  if (operation == BltOperation::VideoToBltBuffer) {
    overlay.ReadBack(first, rowPixels, x, y, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    return EFI_SUCCESS;
  }
  if (!overlay.WindowView()->GetVisible()) overlay.WindowView()->SetVisible(true);
  overlay.Draw(first, rowPixels, x, y, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  return EFI_SUCCESS;
}

void GopOverlay::Draw(const BltPixel* buffer, size_t rowPixels, int32_t x, int32_t y, uint32_t width, uint32_t height) {
  OverlayWindow* window = LiveWindow();
  const Rect area = Window();
  if (!window || area.width <= 0 || area.height <= 0) return;
  const auto windowWidth = static_cast<uint32_t>(area.width);
  const auto windowHeight = static_cast<uint32_t>(area.height);
  if (width == windowWidth && height == windowHeight && rowPixels == width) {
    window->UpdatePicture({buffer, size_t{width} * height}, width, height);
    return;
  }
  const Picture* current = window->ContentView()->GetImage();
  if (!current) return;
  std::vector<BltPixel> picture(size_t{windowWidth} * windowHeight);
  const Bitmap& shown = current->GetBitmap();
  if (shown.Width() == windowWidth && shown.Height() == windowHeight) {
    for (uint32_t row = 0; row < windowHeight; ++row) {
      std::memcpy(&picture[size_t{row} * windowWidth], shown.Row(row).data(), windowWidth * sizeof(BltPixel));
    }
  }
  const Clip clip = ClipTo(int64_t{x} - area.left, int64_t{y} - area.top, width, height, windowWidth, windowHeight);
  for (uint32_t row = 0; row < clip.rows; ++row) {
    const BltPixel* from = buffer + (size_t{clip.skipY} + row) * rowPixels + clip.skipX;
    BltPixel* to =
        &picture[(static_cast<size_t>(clip.windowY) + row) * windowWidth + static_cast<size_t>(clip.windowX)];
    std::memcpy(to, from, size_t{clip.columns} * sizeof(BltPixel));
  }
  window->UpdatePicture(picture, windowWidth, windowHeight);
}

void GopOverlay::ReadBack(BltPixel* buffer, size_t rowPixels, int32_t x, int32_t y, uint32_t width, uint32_t height) {
  OverlayWindow* window = LiveWindow();
  if (!window) return;
  const Picture* current = window->ContentView()->GetImage();
  if (!current) return;
  const Rect area = Window();
  const Bitmap& shown = current->GetBitmap();
  // Only what lies in both the window and its picture is read.
  const int64_t readableWidth = std::min<int64_t>(area.width, shown.Width());
  const int64_t readableHeight = std::min<int64_t>(area.height, shown.Height());
  const Clip clip = ClipTo(int64_t{x} - area.left, int64_t{y} - area.top, width, height, readableWidth, readableHeight);
  for (uint32_t row = 0; row < clip.rows; ++row) {
    const auto from = shown.Row(static_cast<uint32_t>(clip.windowY) + row).subspan(static_cast<size_t>(clip.windowX));
    BltPixel* to = buffer + (size_t{clip.skipY} + row) * rowPixels + clip.skipX;
    std::memcpy(to, from.data(), size_t{clip.columns} * sizeof(BltPixel));
  }
}
