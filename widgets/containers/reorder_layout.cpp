#include "widgets/containers/reorder_layout.h"

#include <utility>

namespace {

// What a child's listener hears: its left and top, and its coming to the front as a press starts a drag.
constexpr ViewEventMask kChildEvents = static_cast<ViewEventMask>(ViewEvent::LeftChanged) |
                                       static_cast<ViewEventMask>(ViewEvent::TopChanged) |
                                       static_cast<ViewEventMask>(ViewEvent::BroughtToFront);

SlotPosition PositionOf(const CView& view) { return {view.GetLeft(), view.GetTop()}; }

}  // namespace

// Held by the child; names the layout weakly, since the container (and with it the layout) may go first.
class ReorderLayout::ChildListener final : public ViewListener {
 public:
  ChildListener(ReorderLayout& layout, CView& child) : layout_(&layout), child_(&child) {}
  void OnViewEvent() override {
    ReorderLayout* layout = layout_.Get();
    CView* child = child_.Get();
    if (layout && child) layout->OnChildEvent(*child);
  }

 private:
  WeakRef<ReorderLayout> layout_;
  WeakRef<CView> child_;
};

std::vector<CView*> VisibleChildren(const CView& view) {
  std::vector<CView*> visible;
  for (const Ref<CView>& child : view.Children()) {
    if (child->GetVisible()) visible.push_back(child.Get());
  }
  return visible;
}

void SortByPosition(std::vector<CView*>& views, bool vertical) {
  // Insertion sort: stable, and the lists are a handful of children.
  for (size_t i = 1; i < views.size(); ++i) {
    CView* view = views[i];
    size_t j = i;
    for (; j > 0 && ReorderLayout::Near(*views[j - 1], vertical) > ReorderLayout::Near(*view, vertical); --j) {
      views[j] = views[j - 1];
    }
    views[j] = view;
  }
}

void ReorderLayout::Layout(CView& view) {
  const bool wasMoving = std::exchange(moving_, true);
  Place(view);
  moving_ = wasMoving;
  dragged_ = nullptr;
  traded_ = false;
}

void ReorderLayout::OnChildAdded(CView& view, CView& child) {
  container_ = &view;
  // Moving a child must not run the layout again.
  child.SetPointerEnabled(true);
  child.SetLayoutExcluded(true);
  child.AddListener(MakeRef<ChildListener>(*this, child), kChildEvents);
  Layout(view);
}

void ReorderLayout::OnChildRemoved(CView& view, CView& child) {
  child.SetPointerEnabled(false);
  child.SetLayoutExcluded(false);
  if (dragged_.Get() == &child) dragged_ = nullptr;
  Layout(view);
}

bool ReorderLayout::Track(CView& container) {
  CView* front = nullptr;
  for (auto it = container.Children().rbegin(); it != container.Children().rend(); ++it) {
    if ((*it)->GetVisible()) {
      front = it->Get();
      break;
    }
  }
  if (!front || front == dragged_.Get()) return false;
  dragged_ = front;
  home_ = last_ = PositionOf(*front);
  traded_ = false;
  return true;
}

void ReorderLayout::OnChildEvent(CView& child) {
  CView* container = container_.Get();
  if (moving_ || !container || child.GetParent() != container) return;
  if (Track(*container)) return;
  if (&child != dragged_.Get()) return;
  const SlotPosition now = PositionOf(child);
  if (now == last_) return;
  moving_ = true;
  HorizontalRule(*container, child);
  VerticalRule(*container, child);
  moving_ = false;
  last_ = PositionOf(child);
}

void ReorderLayout::HoldAt(CView& child, bool vertical, int32_t position) {
  if (vertical) {
    child.SetTop(position);
  } else {
    child.SetLeft(position);
  }
}

void ReorderLayout::HoldAndTrade(CView& container, CView& child, bool vertical, int32_t nearBound, int32_t farBound) {
  const int32_t size = Size(child, vertical);
  if (Near(child, vertical) < nearBound) {
    HoldAt(child, vertical, nearBound);
  } else if (Near(child, vertical) + size > farBound) {
    HoldAt(child, vertical, farBound - size);
  }
  // A child held at a bound may still have passed a neighbour on its way there.
  const int32_t near = Near(child, vertical);
  if (near >= HomeOn(vertical) + size / 2) {
    TryTrade(container, child, vertical, true, near + size);
  } else if (near + size / 2 <= HomeOn(vertical)) {
    TryTrade(container, child, vertical, false, near);
  }
}

void ReorderLayout::TryTrade(CView& container, CView& child, bool vertical, bool forward, int32_t edge) {
  const int32_t home = HomeOn(vertical);
  for (CView* neighbour : VisibleChildren(container)) {
    if (neighbour == &child) continue;
    const int32_t near = Near(*neighbour, vertical);
    const int32_t middle = near + Size(*neighbour, vertical) / 2;
    const bool beyond = forward ? near > home : near < home;
    const bool passed = forward ? edge >= middle : edge <= middle;
    if (!beyond || !passed) continue;
    // The neighbour takes the dragged child's home; the slot it leaves becomes the dragged child's home.
    const SlotPosition slot = PositionOf(*neighbour);
    MoveTo(*neighbour, home_);
    home_ = slot;
    traded_ = true;
    return;
  }
}

void ReorderLayout::MoveTo(CView& child, SlotPosition position) {
  const bool wasMoving = std::exchange(moving_, true);
  child.SetPosition(position.x, position.y);
  moving_ = wasMoving;
}

bool ReorderLayout::Drop() {
  CView* child = dragged_.Get();
  if (!child) return false;
  MoveTo(*child, home_);
  last_ = home_;
  return std::exchange(traded_, false);
}
