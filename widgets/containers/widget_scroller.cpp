/*
 * Lets a window drag and fling one content view inside its clip and paints a thumb near the right
 * edge that shows the position. Create makes the window, and WidgetScrollerSetContent then ties in
 * the content, whose size changes recompute the limits. The drag helper does the moving; the
 * thumb's place is worked out afresh from the two heights and the content's top whenever it is
 * drawn or pressed. Notifications about keys, focus and child order pass on to the ancestors.
 */
#include "widgets/containers/widget_scroller.h"

#include "gui/app/application.h"
#include "gui/kit/canvas.h"
#include "gui/view/render_manager.h"
#include "widgets/base/widget_codes.h"
#include "widgets/containers/container_codes.h"
#include "widgets/containers/next_update_listener.h"

namespace {

DragMode DragModeOf(ScrollerOrientation orientation) {
  return orientation == ScrollerOrientation::Vertical ? DragMode::Vertical : DragMode::Both;
}

// Repaints the scroller's window when the content moved inside it, so that the indicator follows.
class IndicatorRepaint final : public ViewListener {
 public:
  explicit IndicatorRepaint(CView& window) : window_(&window) {}
  void OnViewEvent() override {
    if (CView* window = window_.Get()) RenderManager::Get().Invalidate(*window);
  }

 private:
  WeakRef<CView> window_;
};

constexpr ViewEventMask kMoveOrRelayoutMask = static_cast<ViewEventMask>(ViewEvent::TopChanged);
constexpr ViewEventMask kResizeMask =
    static_cast<ViewEventMask>(ViewEvent::WidthChanged) | static_cast<ViewEventMask>(ViewEvent::HeightChanged);

bool PassesThrough(uint32_t code) {
  switch (static_cast<WidgetNotifyCode>(code)) {
    case WidgetNotifyCode::KeyLeft:
    case WidgetNotifyCode::KeyRight:
    case WidgetNotifyCode::KeyUp:
    case WidgetNotifyCode::KeyDown:
    case WidgetNotifyCode::ShowFocused:
    case WidgetNotifyCode::KeyTab:
    case WidgetNotifyCode::KeyPageUp:
    case WidgetNotifyCode::KeyPageDown:
    case WidgetNotifyCode::KeyHome:
    case WidgetNotifyCode::KeyEnd:
    case WidgetNotifyCode::FocusIn:
    case WidgetNotifyCode::FocusOut: return true;
    default: return code == kChildOrderChanged;
  }
}

}  // namespace

WidgetScroller::WidgetScroller(ScrollerOrientation orientation)
    : orientation_(orientation), drag_(DragModeOf(orientation)) {}

Ref<WidgetScroller> WidgetScroller::Create(CView& parent, ScrollerOrientation orientation) {
  // The scroller returned has a window but no content, and until WidgetScrollerSetContent is
  // called no thumb is drawn and the ranges stay unset.
  Ref<WidgetScroller> scroller(new WidgetScroller(orientation));
  CView& window = CView::Create(parent);
  window.SetControl(scroller);
  window.SetClipChildren(true);
  window.SetPointerEnabled(true);
  // The indicator is the scroller's own drawing.
  window.SetDrawsContent(true);
  parent.NotifyChildAdded(window);
  window.AddListener(MakeRef<IndicatorRepaint>(window), kMoveOrRelayoutMask);
  return scroller;
}

void WidgetScroller::WidgetScrollerSetContent(CView& content) {
  content_ = &content;
  drag_.SetTarget(&content);
  // Called directly because the listener hears only later size changes.
  UpdateRanges();
  // The ranges follow the content's size from the next update on.
  content.AddListener(MakeRef<NextUpdateListener<WidgetScroller, &WidgetScroller::UpdateRanges>>(*this), kResizeMask);
}

void WidgetScroller::UpdateRanges() {
  CView* window = GetView();
  CView* content = content_.Get();
  if (!window || !content) return;
  constexpr int32_t kFlush = 0;
  // Content 1000 high in a window of 300 gives a minimum top of -700, so the top may run from -700
  // to 0.
  minimumLeft_ = window->GetWidth() - content->GetWidth();
  minimumTop_ = window->GetHeight() - content->GetHeight();
  // Content smaller than the window has a minimum above the maximum, and so stays at 0.
  drag_.Tracker().SetBounds(minimumLeft_, minimumTop_, kFlush, kFlush);
  // Here the limits go in by axis, minimum and maximum of each, while SetBounds takes both
  // minimums first.
  drag_.SetFlingBounds(minimumLeft_, kFlush, minimumTop_, kFlush);
}

std::optional<WidgetScroller::Thumb> WidgetScroller::IndicatorThumb() const {
  const CView* window = GetView();
  const CView* content = content_.Get();
  if (orientation_ != ScrollerOrientation::Vertical || !window || !content) return std::nullopt;
  const int64_t viewHeight = window->GetHeight();
  const int64_t contentHeight = content->GetHeight();
  if (contentHeight <= viewHeight || viewHeight <= 0) return std::nullopt;
  // Example: a view of 300 on content of 1000 gives 300 - 700 * 300 / 1000 = 90. The 64-bit type
  // keeps the product from overflowing.
  int64_t length = viewHeight - (contentHeight - viewHeight) * viewHeight / contentHeight;
  if (length == 0) length = kThumbShortest;
  int64_t top = -(content->GetTop() * viewHeight) / contentHeight;
  // Content pulled past its end would push the thumb out: at a top of -800 it gets 240, and 240 +
  // 90 exceeds 300, so it goes back to 210.
  if (top + length > viewHeight) top = viewHeight - length;
  return Thumb{static_cast<int32_t>(top), static_cast<int32_t>(length)};
}

void WidgetScroller::Draw(Canvas& canvas) {
  const CView* window = GetView();
  const std::optional<Thumb> thumb = IndicatorThumb();
  if (!window || !thumb) return;
  const auto right = static_cast<float>(window->GetWidth() - kThumbRightInset + kThumbWidth);
  canvas.FillRect(
      {right - kThumbWidth, static_cast<float>(thumb->top), right, static_cast<float>(thumb->top + thumb->length)},
      kThumbColor);
}

bool WidgetScroller::PressOnThumb() const {
  const CView* window = GetView();
  const std::optional<Thumb> thumb = IndicatorThumb();
  if (!window || !thumb) return false;
  // The press may have reached the scroller from a row inside it: the pointer says where it is.
  const GuiApplication& app = GuiAppGet();
  const int32_t x = app.PointerX() - window->GetAbsoluteX();
  const int32_t y = app.PointerY() - window->GetAbsoluteY();
  // Has to match the rectangle that Draw fills, or presses would miss the visible thumb.
  const int32_t thumbLeft = window->GetWidth() - kThumbRightInset;
  return x > thumbLeft && x <= thumbLeft + kThumbWidth && y > thumb->top && y <= thumb->top + thumb->length;
}

void WidgetScroller::OnLeftDown(const PointerAt&) {
  // Set anew on each press, so that a thumb drag leaves nothing behind for a later press on a row,
  // and done before OnPress starts the drag.
  drag_.Tracker().SetInverseScaled(PressOnThumb());
  drag_.OnPress();
}

void WidgetScroller::OnLeftUp(const PointerAt& event) {
  drag_.OnRelease();
  CControl::OnLeftUp(event);
}

void WidgetScroller::OnNotify5(uint32_t code) {
  if (!PassesThrough(code)) return;
  if (CView* window = GetView()) window->NotifyAncestor(code);
}
