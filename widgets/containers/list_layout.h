// The list layout: stacks a view's children along one axis, from a start offset and with a gap between neighbours,
// leaving the other coordinate alone. Hidden children and children kept out of the layout take no room.
#pragma once

#include <cstdint>

#include "widgets/containers/ordered_layout.h"

enum class ListAxis { Horizontal, Vertical };

class ListLayout final : public OrderedLayout {
 public:
  explicit ListLayout(ListAxis axis) : axis_(axis) {}

  ListAxis Axis() const { return axis_; }
  void SetAxis(ListAxis axis) { axis_ = axis; }
  int32_t StartOffset() const { return startOffset_; }
  void SetStartOffset(int32_t offset) { startOffset_ = offset; }
  int32_t Spacing() const { return spacing_; }
  void SetSpacing(int32_t spacing) { spacing_ = spacing; }

 private:
  void Arrange(CView& view) override;

  ListAxis axis_;
  int32_t startOffset_ = 0;
  int32_t spacing_ = 0;
};
