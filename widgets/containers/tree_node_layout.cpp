/*
 * Stacks the visible children under one another and records the height they span.
 */
#include "widgets/containers/tree_node_layout.h"

#include <algorithm>
#include <limits>

void TreeNodeLayout::Arrange(CView& view) {
  int32_t y = startY_;
  int32_t top = std::numeric_limits<int32_t>::max();
  int32_t bottom = std::numeric_limits<int32_t>::min();
  for (const Ref<CView>& child : view.Children()) {
    if (!child->GetVisible()) continue;
    child->SetPosition(startX_ + kIndent, y);
    top = std::min(top, child->GetTop());
    bottom = std::max(bottom, child->GetTop() + child->GetHeight());
    y += child->GetHeight() + spacing_;
  }
  // Children of 23 and 40 with spacing 2 and start y 5 give 65 + 10 = 75.
  contentHeight_ = bottom <= top ? 0 : bottom - top + 2 * startY_;
}
