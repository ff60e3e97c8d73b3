#include "widgets/containers/reorder_stack_layout.h"

#include <algorithm>

void StackLayout::Place(CView& view) {
  int32_t x = startX_;
  int32_t y = startY_;
  int32_t rowHeight = 0;
  for (CView* child : VisibleChildren(view)) {
    if (int64_t{x} + child->GetWidth() + horizontalGap_ > view.GetWidth()) {
      x = startX_;
      y += rowHeight + verticalGap_;
      rowHeight = 0;
    }
    child->SetPosition(x, y);
    rowHeight = std::max(rowHeight, child->GetHeight());
    x += child->GetWidth() + horizontalGap_;
  }
}

void StackLayout::HorizontalRule(CView& container, CView& child) {
  HoldAndTrade(container, child, false, startX_, container.GetWidth() - startX_);
}

void StackLayout::VerticalRule(CView& container, CView& child) {
  // Rows only trade along x; the child is just kept inside.
  const int32_t highest = startY_;
  const int32_t lowest = container.GetHeight() - startY_ - child.GetHeight();
  if (child.GetTop() < highest) {
    child.SetTop(highest);
  } else if (child.GetTop() > lowest) {
    child.SetTop(lowest);
  }
}

std::vector<CView*> StackLayout::OrderByLeft(const CView& view) {
  std::vector<CView*> order = VisibleChildren(view);
  SortByPosition(order, false);
  return order;
}

std::vector<CView*> StackLayout::SlotOrder(const CView& view) const {
  std::vector<CView*> order;
  for (const Ref<CView>& child : view.Children()) order.push_back(child.Get());
  SortByPosition(order, false);
  SortByPosition(order, true);
  return order;
}
