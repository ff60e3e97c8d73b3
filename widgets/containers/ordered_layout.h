// What the containers' layout objects share: the order list, in which a container's children were added (or were put
// by a drag), kept apart from the view's own child order so that a container can relink its children by it. The list
// names its views weakly: a child that goes is never reached through it.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "gui/kit/ref.h"
#include "gui/view/view.h"

class OrderedLayout : public LayoutObject {
 public:
  // Arranges the children. Moving a child lays its parent out again; those nested calls are dropped, since the pass
  // that moved the child places every child anyway.
  void Layout(CView& view) final;
  // Appends the child to the order list and lays the children out again.
  void OnChildAdded(CView& view, CView& child) override;
  // Forgets the child and lays the rest out again.
  void OnChildRemoved(CView& view, CView& child) override;

  void AppendItem(CView& child);
  void RemoveItem(const CView& child);
  // Moves the entry at `from` to `to`, the entries between shifting by one; out-of-range indices change nothing.
  void MoveItem(size_t from, size_t to);
  // Relinks the view's children in the order of the list (children not in it come first), then lays them out.
  void ApplyItemOrder(CView& view) override;

  // The views of the list that are alive, in order.
  std::vector<CView*> Items() const;
  size_t ItemCount() const { return items_.size(); }

 protected:
  // Places the children of `view`; each layout object has its own rule.
  virtual void Arrange(CView& view) = 0;

 private:
  std::vector<WeakRef<CView>> items_;
  bool arranging_ = false;
};
