#include "widgets/containers/tree_node_layout.h"

#include <algorithm>
#include <limits>

void TreeNodeLayout::Layout(CView& view) {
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
  contentHeight_ = bottom <= top ? 0 : bottom - top + 2 * startY_;
}

void TreeNodeLayout::OnChildAdded(CView& view, CView& child) {
  items_.emplace_back(&child);
  Layout(view);
}

void TreeNodeLayout::OnChildRemoved(CView& view, CView& child) {
  std::erase_if(items_, [&child](const WeakRef<CView>& item) { return !item.Get() || item.Get() == &child; });
  Layout(view);
}

std::vector<CView*> TreeNodeLayout::Items() const {
  std::vector<CView*> items;
  for (const WeakRef<CView>& item : items_) {
    if (CView* view = item.Get()) items.push_back(view);
  }
  return items;
}

void TreeNodeLayout::ApplyItemOrder(CView& view) {
  for (CView* item : Items()) {
    if (item->GetParent() == &view) view.RaiseChild(*item);
  }
  Layout(view);
}
