// What the two drag-to-reorder layouts share: every child they place can be dragged, and a dragged child that passes
// the middle of a neighbour trades slots with it. The layout remembers the dragged child's home slot (where it goes
// back to when dropped) and whether it traded places during the drag; the container drops it on release.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/kit/ref.h"
#include "gui/view/view.h"

struct SlotPosition {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const SlotPosition&) const = default;
};

class ReorderLayout : public LayoutObject {
 public:
  // Places the children (`Place`); a layout pass also forgets the dragged child, whose home it may have moved.
  void Layout(CView& view) final;
  void OnChildAdded(CView& view, CView& child) override;
  void OnChildRemoved(CView& view, CView& child) override;

  // The drop: the dragged child goes back to its home slot, which after a trade is the slot it traded for. True when
  // a drag that traded places ended; a release without a drag, or one that traded nothing, moves nothing.
  bool Drop();

  // Every child of `view` in the order of its slot, as the child list should hold them after a drop (a press brings
  // the dragged child to the list's end).
  virtual std::vector<CView*> SlotOrder(const CView& view) const = 0;

  static int32_t Near(const CView& view, bool vertical) { return vertical ? view.GetTop() : view.GetLeft(); }
  static int32_t Size(const CView& view, bool vertical) { return vertical ? view.GetHeight() : view.GetWidth(); }

  CView* DraggedChild() const { return dragged_.Get(); }
  SlotPosition Home() const { return home_; }

 protected:
  ReorderLayout() = default;

  virtual void Place(CView& view) = 0;
  // How a dragged child is held and traded on each axis; `Moved` has just changed the child's position.
  virtual void HorizontalRule(CView& container, CView& child) = 0;
  virtual void VerticalRule(CView& container, CView& child) = 0;
  // Along one axis: the child is held within [near, far - size]; past half its size from home it trades with the
  // first neighbour whose middle its leading edge passes.
  void HoldAndTrade(CView& container, CView& child, bool vertical, int32_t nearBound, int32_t farBound);
  void HoldAt(CView& child, bool vertical, int32_t position);
  int32_t HomeOn(bool vertical) const { return vertical ? home_.y : home_.x; }

 private:
  class ChildListener;

  // The child's geometry changed or it came to the front.
  void OnChildEvent(CView& child);
  // The front-most visible child of the container becomes the dragged one, its position its home.
  bool Track(CView& container);
  // Trades slots with the first visible neighbour that `edge` passes, towards higher (`forward`) or lower
  // positions along the axis.
  void TryTrade(CView& container, CView& child, bool vertical, bool forward, int32_t edge);
  void MoveTo(CView& child, SlotPosition position);

  WeakRef<CView> container_;
  WeakRef<CView> dragged_;
  SlotPosition home_;
  SlotPosition last_;
  // Set while the layout itself moves children, so that their listeners do not run the rules again.
  bool moving_ = false;
  bool traded_ = false;
};

// The visible children of `view` in child order.
std::vector<CView*> VisibleChildren(const CView& view);
// `views` ordered by their left (or top), the earlier in the list first on ties.
void SortByPosition(std::vector<CView*>& views, bool vertical);
