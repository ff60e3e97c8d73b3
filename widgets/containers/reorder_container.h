// What the stack and the strip share: a view that holds their children, laid out by a reorder layout, and a drag
// that a press on a child starts. The press brings the child to the front and lets it follow the pointer; the
// release drops it into its slot, and when it traded places the container puts its children in their new order.
#pragma once

#include "gui/input/drag_tracker.h"
#include "widgets/base/widget.h"
#include "widgets/containers/reorder_layout.h"

class CReorderContainer : public CWidgetBase {
 public:
  ~CReorderContainer() override;

  CView* GetChildView() override { return host_.Get(); }
  // Ends a drag whose release reached the container itself.
  void OnLeftUp(const PointerAt& event) override;

  bool Dragging() const { return drag_.Captured(); }
  // The view that holds the children.
  CView* Host() const { return host_.Get(); }

 protected:
  explicit CReorderContainer(CView& parent) : CWidgetBase(parent) {}
  // `host` is the view that holds the children; it gets `layout` and hears the children's presses before the views
  // around it (a scroller would take them for a scroll).
  void InstallHost(CView& host, Ref<ReorderLayout> layout);

  // A drag that traded places ended: the children are to be put in their new order.
  virtual void OnReordered() = 0;
  // The focus manager's registration follows `order`.
  void FollowFocusOrder(const std::vector<CView*>& order) const;

 private:
  class HostControl;

  // A press on the host: starts dragging the front-most visible child under the pointer; false when there is none.
  bool OnHostPress();
  // The release of a drag: drops the child; false when no drag was under way.
  bool OnHostRelease();

  WeakRef<CView> host_;
  WeakRef<HostControl> hostControl_;
  Ref<ReorderLayout> layout_;
  DragTracker drag_{DragMode::Both};
};
