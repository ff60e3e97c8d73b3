// `WidgetScroller`: the clipping window of a list. It holds one content view that the user drags and flings inside
// the window's bounds, keeps the range in which the content may lie (so that its far end stops flush with the
// window's), draws a thin indicator beside tall content, and passes the list's navigation notifications through to
// the list above it.
#pragma once

#include <cstdint>
#include <optional>

#include "gui/controls/control.h"
#include "gui/input/drag_animator.h"
#include "gui/kit/ref.h"
#include "gui/view/view.h"

enum class ScrollerOrientation {
  Vertical,  // drags move the content up and down, and the indicator is drawn
  Both,      // drags move the content on both axes: horizontal lists and scroll strips
};

class WidgetScroller final : public CControl {
 public:
  // The indicator: a strip this far in from the window's right edge, this wide, in opaque white.
  static constexpr int32_t kThumbRightInset = 10;
  static constexpr int32_t kThumbWidth = 3;
  static constexpr int32_t kThumbShortest = 10;
  static constexpr uint32_t kThumbColor = 0xFFFFFFFF;

  // The scroller's view is made under `parent` (and announced to its layout); the view holds the scroller.
  static Ref<WidgetScroller> Create(CView& parent, ScrollerOrientation orientation);

  WidgetScroller(const WidgetScroller&) = delete;

  ScrollerOrientation Orientation() const { return orientation_; }
  CView* Content() const { return content_.Get(); }
  // The view that the scroller moves; its ranges follow the content's size from the next update on.
  void WidgetScrollerSetContent(CView& content);
  // Where the content's left and top may lie: from the window's size less the content's up to 0.
  void UpdateRanges();
  int32_t MinimumLeft() const { return minimumLeft_; }
  int32_t MinimumTop() const { return minimumTop_; }

  struct Thumb {
    int32_t top = 0;
    int32_t length = 0;
  };
  // The indicator as it is drawn now; none unless the content is taller than a vertical window.
  std::optional<Thumb> IndicatorThumb() const;
  DragAnimator& Drag() { return drag_; }

  void Draw(Canvas& canvas) override;
  void OnLeftDown(const PointerAt& event) override;
  void OnLeftUp(const PointerAt& event) override;
  void OnWidthChanged() override { UpdateRanges(); }
  void OnHeightChanged() override { UpdateRanges(); }
  // Navigation and focus notifications pass through to the list; the rest stop here.
  void OnNotify5(uint32_t code) override;

 private:
  explicit WidgetScroller(ScrollerOrientation orientation);
  bool PressOnThumb() const;

  ScrollerOrientation orientation_;
  DragAnimator drag_;
  WeakRef<CView> content_;
  int32_t minimumLeft_ = 0;
  int32_t minimumTop_ = 0;
};
