// `CWidgetControl`, the first layer of every widget: it makes the widget's view under the parent view and, inside it,
// the content view that holds the widget's own child views; it keeps the frame's geometry and colours and the three
// pointer trackers (move, resize, fling) that a widget can switch on. It is never made on its own: `CWidgetBase`
// derives from it.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/controls/control.h"
#include "gui/input/drag_animator.h"
#include "gui/input/drag_tracker.h"
#include "gui/input/resize_tracker.h"

class CWidgetControl : public CControl {
 public:
  static constexpr int32_t kDefaultContentInset = 30;
  static constexpr uint32_t kDefaultFillColor = 0x80FFFFFF;
  static constexpr uint32_t kDefaultFrameColor = 0xFF404040;
  static constexpr uint32_t kDefaultShadowColor = 0xFF000000;
  static constexpr int32_t kDefaultCornerRadius = 5;
  static constexpr int32_t kDefaultFrameInset = 10;

  // The widget's view is `GetView`: the view holds the widget, and the widget goes with it.
  // The view inside the widget's view, at the content insets, that holds the widget's own child views.
  CView& InnerView() const { return *contentView_.Get(); }

  // Where the content view lies inside the view, and so how much smaller it is on each side.
  int32_t ContentInsetX() const { return contentInsetX_; }
  int32_t ContentInsetY() const { return contentInsetY_; }
  // The frame that `Draw` paints: its colours, corner radius and distance from the view's edges.
  uint32_t FillColor() const { return fillColor_; }
  uint32_t FrameColor() const { return frameColor_; }
  uint32_t ShadowColor() const { return shadowColor_; }
  int32_t CornerRadius() const { return cornerRadius_; }
  int32_t FrameInset() const { return frameInset_; }
  void SetFillColor(uint32_t argb) { fillColor_ = argb; }
  void SetFrameColor(uint32_t argb) { frameColor_ = argb; }
  void SetShadowColor(uint32_t argb) { shadowColor_ = argb; }
  void SetCornerRadius(int32_t radius) { cornerRadius_ = radius; }
  void SetFrameInset(int32_t inset) { frameInset_ = inset; }

  // Left presses drive a tracker: the first one enabled of move, resize and fling, in that order. A tracker is made
  // when it is first enabled, bound to the view and moving on both axes without bounds.
  void EnableDragMove(bool on);
  void EnableDragResize(bool on);
  void EnableFling(bool on);
  bool DragMoveEnabled() const { return dragMove_; }
  bool DragResizeEnabled() const { return dragResize_; }
  bool FlingEnabled() const { return fling_; }
  // The trackers; null until enabled once.
  DragTracker* MoveTracker() const { return moveTracker_.get(); }
  ResizeTracker* SizeTracker() const { return resizeTracker_.get(); }
  DragAnimator* FlingTracker() const { return flingTracker_.get(); }

 protected:
  // Makes the view as the last child of `parent`, which holds it, and tells the parent's layout of it; then the
  // content view inside it. The view holds the widget from here on.
  explicit CWidgetControl(CView& parent);
  ~CWidgetControl() override;

  // Moves the content view to the insets and sizes it to the view less twice the insets (never below 0).
  void SetContentInsets(int32_t x, int32_t y);
  void FitContentWidth();
  void FitContentHeight();

 private:
  WeakRef<CView> contentView_;
  int32_t contentInsetX_ = kDefaultContentInset;
  int32_t contentInsetY_ = kDefaultContentInset;
  uint32_t fillColor_ = kDefaultFillColor;
  uint32_t frameColor_ = kDefaultFrameColor;
  uint32_t shadowColor_ = kDefaultShadowColor;
  int32_t cornerRadius_ = kDefaultCornerRadius;
  int32_t frameInset_ = kDefaultFrameInset;
  bool dragMove_ = false;
  bool dragResize_ = false;
  bool fling_ = false;
  std::unique_ptr<DragTracker> moveTracker_;
  std::unique_ptr<ResizeTracker> resizeTracker_;
  std::unique_ptr<DragAnimator> flingTracker_;
};
