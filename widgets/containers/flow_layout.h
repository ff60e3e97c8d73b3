// The flow layout: places a view's children in rows like words in a line, each as far left (or, right-aligned, as far
// right and down) as it goes without overlapping a child placed before it or one that keeps its own position, and
// measures the height that the placed children cover. Groups and the date and time fields use it.
#pragma once

#include <cstdint>

#include "widgets/containers/ordered_layout.h"

class FlowLayout final : public OrderedLayout {
 public:
  // A right-aligned flow keeps this much room between neighbours, whatever the horizontal gap.
  static constexpr int32_t kRightAlignedGap = 15;
  // ... and this much from the host's right edge.
  static constexpr int32_t kRightAlignedMargin = 10;

  bool RightAligned() const { return rightAligned_; }
  void SetRightAligned(bool on) { rightAligned_ = on; }
  int32_t StartX() const { return startX_; }
  void SetStartX(int32_t x) { startX_ = x; }
  // The top of the first row, and the margin above and below the content height.
  int32_t StartY() const { return startY_; }
  void SetStartY(int32_t y) { startY_ = y; }
  int32_t HorizontalGap() const { return horizontalGap_; }
  void SetHorizontalGap(int32_t gap) { horizontalGap_ = gap; }
  int32_t VerticalGap() const { return verticalGap_; }
  void SetVerticalGap(int32_t gap) { verticalGap_ = gap; }

  // The height of the leading visible children, with the start margin above and below; 0 when they cover none.
  int32_t ContentHeight() const { return contentHeight_; }

 private:
  void Arrange(CView& view) override;
  void FlowLeft(CView& host, const std::vector<CView*>& children);
  void FlowRight(CView& host, const std::vector<CView*>& children);
  void MeasureContent(const std::vector<CView*>& children);

  bool rightAligned_ = false;
  int32_t startX_ = 0;
  int32_t startY_ = 0;
  int32_t horizontalGap_ = 0;
  int32_t verticalGap_ = 0;
  int32_t contentHeight_ = 0;
};
