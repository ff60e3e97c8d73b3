// The tree node's layout: its header label and then its child nodes, one under another, indented past the node's
// expand icon. Its order list keeps the order in which they joined, so that a node can put them back in it.
#pragma once

#include <cstdint>

#include "widgets/containers/ordered_layout.h"

class TreeNodeLayout final : public OrderedLayout {
 public:
  // Children start this far right of the start point: the expand icon lies in front of them.
  static constexpr int32_t kIndent = 20;
  static constexpr int32_t kNoExtent = -1;

  void SetStart(int32_t x, int32_t y) {
    startX_ = x;
    startY_ = y;
  }
  void SetSpacing(int32_t spacing) { spacing_ = spacing; }

  // The height that the visible children span with the start offset above and below; 0 when they span nothing,
  // `kNoExtent` before the first layout.
  int32_t ContentHeight() const { return contentHeight_; }

 private:
  void Arrange(CView& view) override;

  int32_t startX_ = 0;
  int32_t startY_ = 0;
  int32_t spacing_ = 0;
  int32_t contentHeight_ = kNoExtent;
};
