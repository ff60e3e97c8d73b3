#include "widgets/overlay/overlay_window_widget.h"

#include <algorithm>
#include <limits>

#include "gui/app/application.h"
#include "gui/controls/root_control.h"
#include "uefi/pool.h"

namespace {

// The picture's cache key: the overlay's own GUID, so that a new picture replaces the last one.
constexpr Guid kPictureKey = GopOverlayProtocol::kGuid;
// The fourth byte that makes a picture's pixel opaque.
constexpr uint8_t kOpaqueByte = 0xFF;

void SetIfChanged(CView& view, int32_t (CView::*get)() const, void (CView::*set)(int32_t), int32_t value) {
  if ((view.*get)() != value) (view.*set)(value);
}

int32_t Clamped(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

}  // namespace

COverlayWindowWidget& COverlayWindowWidget::Create(CView& parent, GopOverlayProtocol& overlay) {
  CView& frame = CView::Create(parent);
  auto widget = MakeRef<COverlayWindowWidget>(overlay);
  COverlayWindowWidget& window = *widget;
  frame.SetControl(std::move(widget));
  frame.SetBackColor(kFrameColor);
  frame.SetEnabled(true);
  frame.SetPointerEnabled(true);
  window.drag_.SetTarget(&frame);
  CView& client = CView::Create(frame);
  client.SetBackColor(kClientColor);
  client.SetEnabled(true);
  client.SetPointerEnabled(true);
  window.client_ = &client;
  window.OnLeftChanged();
  window.OnTopChanged();
  return window;
}

void COverlayWindowWidget::Sync() {
  CView* frame = GetView();
  if (!frame) return;
  int32_t x = 0;
  int32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  if (Failed(overlay_.GetPosition(&overlay_, 0, &y, &x)) || Failed(overlay_.GetSize(&overlay_, &width, &height))) {
    return;
  }
  if (height != 0) titleHeight_ = Clamped(height / kTitleShare);
  SetIfChanged(*frame, &CView::GetLeft, &CView::SetLeft, Clamped(int64_t{x} - kBorder));
  SetIfChanged(*frame, &CView::GetTop, &CView::SetTop, Clamped(int64_t{y} - titleHeight_));
  SetIfChanged(*frame, &CView::GetWidth, &CView::SetWidth, Clamped(int64_t{width} + 2 * kBorder));
  SetIfChanged(*frame, &CView::GetHeight, &CView::SetHeight, Clamped(int64_t{titleHeight_} + height + kBorder));
  // The title height may have changed with the same frame: the client area follows it.
  OnTopChanged();
  OnHeightChanged();
}

void COverlayWindowWidget::UpdateFetch() {
  Sync();
  uint32_t width = 0;
  uint32_t height = 0;
  if (Failed(overlay_.GetSize(&overlay_, &width, &height)) || width == 0 || height == 0) return;
  const uint64_t pixels = uint64_t{width} * height;
  if (pixels > std::numeric_limits<size_t>::max() / sizeof(BltPixel)) return;
  // The component's size is its own to choose: memory for the copy may not be had.
  Result<PoolBuffer> buffer = PoolBuffer::Allocate(static_cast<size_t>(pixels) * sizeof(BltPixel));
  if (!buffer) return;
  auto* first = reinterpret_cast<BltPixel*>(buffer->data());
  if (Failed(overlay_.Render(&overlay_, first, buffer->size()))) return;
  ShowPicture({first, static_cast<size_t>(pixels)}, width, height);
}

void COverlayWindowWidget::UpdatePicture(std::span<const BltPixel> pixels, uint32_t width, uint32_t height) {
  // The component may have moved or changed its size since the window was last placed.
  Sync();
  const uint64_t count = uint64_t{width} * height;
  if (count > pixels.size()) return;
  Result<PoolBuffer> copy = PoolBuffer::Allocate(static_cast<size_t>(count) * sizeof(BltPixel));
  if (!copy) return;
  auto* first = reinterpret_cast<BltPixel*>(copy->data());
  std::copy_n(pixels.begin(), count, first);
  ShowPicture({first, static_cast<size_t>(count)}, width, height);
}

void COverlayWindowWidget::ShowPicture(std::span<BltPixel> pixels, uint32_t width, uint32_t height) {
  CView* client = client_.Get();
  if (!client || uint64_t{width} * height > pixels.size()) return;
  // The fourth byte of a Graphics Output pixel is reserved, not alpha: whatever the component left there, its picture
  // covers the window, rather than being added to what lies under it.
  for (BltPixel& pixel : pixels) pixel.reserved = kOpaqueByte;
  client->SetShowImage(true);
  client->SetImageFromMemory({reinterpret_cast<const uint8_t*>(pixels.data()), pixels.size_bytes()}, kPictureKey);
}

bool COverlayWindowWidget::PointerOnFrame() const {
  const GuiApplication& app = GuiAppGet();
  const CView* frame = GetView();
  const CView* client = client_.Get();
  return frame && frame->ContainsPoint(app.PointerX(), app.PointerY()) &&
         !(client && client->ContainsPoint(app.PointerX(), app.PointerY()));
}

void COverlayWindowWidget::OnLeftDown(const PointerAt& event) {
  // Only the frame moves the window; a press on the picture is the component's.
  dragEnabled_ = PointerOnFrame();
  pressed_ = true;
  CView* frame = GetView();
  if (!dragEnabled_ || !frame) {
    CControl::OnLeftDown(event);
    return;
  }
  frame->BringToFront();
  drag_.Press();
}

void COverlayWindowWidget::OnLeftUp(const PointerAt& event) {
  if (dragEnabled_) drag_.Release();
  CControl::OnLeftUp(event);
  pressed_ = false;
  KeepOnScreen();
  if (CView* client = client_.Get()) {
    overlay_.SetPosition(&overlay_, 0, client->GetAbsoluteY(), client->GetAbsoluteX());
  }
  dragEnabled_ = false;
}

void COverlayWindowWidget::KeepOnScreen() {
  CView* frame = GetView();
  if (!frame) return;
  const int32_t screenWidth = Clamped(RootControlGet().screenWidth);
  const int32_t screenHeight = Clamped(RootControlGet().screenHeight);
  if (screenWidth == 0 || screenHeight == 0) return;
  if (frame->GetLeft() < 0) {
    frame->SetLeft(0);
  } else if (int64_t{frame->GetLeft()} + frame->GetWidth() > screenWidth) {
    frame->SetLeft(screenWidth - frame->GetWidth());
  }
  if (frame->GetTop() < 0) {
    frame->SetTop(0);
  } else if (int64_t{frame->GetTop()} + frame->GetHeight() > screenHeight) {
    frame->SetTop(screenHeight - frame->GetHeight());
  }
}

void COverlayWindowWidget::OnLeftChanged() {
  if (CView* client = client_.Get()) client->SetLeft(kBorder);
}

void COverlayWindowWidget::OnTopChanged() {
  if (CView* client = client_.Get()) client->SetTop(titleHeight_);
}

void COverlayWindowWidget::OnWidthChanged() {
  CView* frame = GetView();
  CView* client = client_.Get();
  if (frame && client) client->SetWidth(frame->GetWidth() - 2 * kBorder);
}

void COverlayWindowWidget::OnHeightChanged() {
  CView* frame = GetView();
  CView* client = client_.Get();
  if (frame && client) client->SetHeight(frame->GetHeight() - titleHeight_ - kBorder);
}

OverlayWindow* OverlayWindows::OverlayWindowCreate(CView& parent, GopOverlayProtocol& overlay) {
  return &COverlayWindowWidget::Create(parent, overlay);
}
