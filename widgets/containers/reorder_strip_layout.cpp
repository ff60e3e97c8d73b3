#include "widgets/containers/reorder_strip_layout.h"

void StripLayout::Place(CView& view) {
  int32_t position = startOffset_;
  for (CView* child : VisibleChildren(view)) {
    if (Vertical()) {
      child->SetTop(position);
    } else {
      child->SetLeft(position);
    }
    position += Size(*child, Vertical()) + spacing_;
  }
  // Only a visible first or last child marks an end.
  const CView* first = view.GetFirstChild();
  const CView* last = view.GetLastChild();
  const int32_t near = first && first->GetVisible() ? Near(*first, Vertical()) : 0;
  const int32_t far = last && last->GetVisible() ? Near(*last, Vertical()) + Size(*last, Vertical()) : 0;
  const int32_t extent = far == near ? 0 : far - near + 2 * startOffset_;
  if (Vertical()) {
    contentHeight_ = extent;
  } else {
    contentWidth_ = extent;
  }
}

void StripLayout::HorizontalRule(CView& container, CView& child) {
  if (Vertical()) {
    HoldAt(child, false, Home().x);
    return;
  }
  HoldAndTrade(container, child, false, startOffset_, container.GetWidth() - startOffset_);
}

void StripLayout::VerticalRule(CView& container, CView& child) {
  if (axis_ == StripAxis::Horizontal) {
    HoldAt(child, true, Home().y);
  } else if (Vertical()) {
    HoldAndTrade(container, child, true, startOffset_, container.GetHeight() - startOffset_);
  }
}

std::vector<CView*> StripLayout::Order(const CView& view) const {
  // A hidden item keeps its place in the list: only the items shown can have been dragged past one another.
  std::vector<CView*> order;
  for (const Ref<CView>& child : view.Children()) order.push_back(child.Get());
  std::vector<CView*> shown = VisibleChildren(view);
  SortByPosition(shown, Vertical());
  auto next = shown.begin();
  for (CView*& slot : order) {
    if (slot->GetVisible()) slot = *next++;
  }
  return order;
}
