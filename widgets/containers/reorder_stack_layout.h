// The stack's layout: children in rows from a start point, left to right, a new row when the next child would pass
// the container's width. A dragged child is held inside the container and trades slots with its row neighbours.
#pragma once

#include <vector>

#include "widgets/containers/reorder_layout.h"

class StackLayout final : public ReorderLayout {
 public:
  void SetStart(int32_t x, int32_t y) {
    startX_ = x;
    startY_ = y;
  }
  void SetGaps(int32_t horizontal, int32_t vertical) {
    horizontalGap_ = horizontal;
    verticalGap_ = vertical;
  }

  // The visible children by their left, the first in child order on ties: rows are not told apart.
  static std::vector<CView*> OrderByLeft(const CView& view);
  // Row by row, each row from the left.
  std::vector<CView*> SlotOrder(const CView& view) const override;

 private:
  void Place(CView& view) override;
  void HorizontalRule(CView& container, CView& child) override;
  void VerticalRule(CView& container, CView& child) override;

  int32_t startX_ = 0;
  int32_t startY_ = 0;
  int32_t horizontalGap_ = 0;
  int32_t verticalGap_ = 0;
};
