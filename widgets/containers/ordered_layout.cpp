/*
 * Keeps the weak order list and runs the derived class's Arrange behind a flag that stops
 * re-entry. Adding or removing a child changes the list first and lays out second, so Arrange sees
 * the updated list.
 */
#include "widgets/containers/ordered_layout.h"

#include <algorithm>

void OrderedLayout::Layout(CView& view) {
  if (arranging_) return;
  arranging_ = true;
  Arrange(view);
  arranging_ = false;
}

void OrderedLayout::OnChildAdded(CView& view, CView& child) {
  AppendItem(child);
  Layout(view);
}

void OrderedLayout::OnChildRemoved(CView& view, CView& child) {
  RemoveItem(child);
  Layout(view);
}

void OrderedLayout::AppendItem(CView& child) {
  // Removing first keeps entries unique: a child appended again moves to the end.
  RemoveItem(child);
  items_.emplace_back(&child);
}

void OrderedLayout::RemoveItem(const CView& child) {
  // Entries whose view has gone are swept out here too; until then ItemCount still counts them.
  std::erase_if(items_, [&child](const WeakRef<CView>& item) { return item.Get() == &child || !item; });
}

void OrderedLayout::MoveItem(size_t from, size_t to) {
  if (from >= items_.size() || to >= items_.size() || from == to) return;
  const auto first = items_.begin();
  if (from < to) {
    // Moving 0 to 2 in A B C D rotates the first three entries and gives B C A D.
    std::rotate(first + static_cast<ptrdiff_t>(from), first + static_cast<ptrdiff_t>(from) + 1,
                first + static_cast<ptrdiff_t>(to) + 1);
  } else {
    // Moving 3 to 1 in A B C D rotates the last three entries and gives A D B C.
    std::rotate(first + static_cast<ptrdiff_t>(to), first + static_cast<ptrdiff_t>(from),
                first + static_cast<ptrdiff_t>(from) + 1);
  }
}

void OrderedLayout::ApplyItemOrder(CView& view) {
  // Raising each listed child in turn leaves them last, in list order.
  for (CView* child : Items()) {
    // A listed view may sit under another parent by now and must not be raised here.
    if (child->GetParent() == &view) view.RaiseChild(*child);
  }
  view.Invalidate();
  view.Relayout();
}

std::vector<CView*> OrderedLayout::Items() const {
  std::vector<CView*> alive;
  alive.reserve(items_.size());
  for (const WeakRef<CView>& item : items_) {
    if (CView* view = item.Get()) alive.push_back(view);
  }
  return alive;
}
