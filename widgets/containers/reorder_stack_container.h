// `CStackContainer`: children in rows that wrap at the container's width, which the user rearranges by dragging: a
// dragged child that passes the middle of a row neighbour trades places with it, and on release the keyboard's
// focus order follows the children's new places. The arrows, Home and End move the focus through that order.
#pragma once

#include "widgets/containers/reorder_container.h"
#include "widgets/containers/reorder_stack_layout.h"

class CStackContainer final : public CReorderContainer {
 public:
  explicit CStackContainer(CView& parent);

  void ApplyAttributes(const NodeAttr& first) override;
  bool OnKey(KeyAction action) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

  StackLayout& Layout() const { return *layout_; }

 private:
  void OnReordered() override;
  // Focuses what the focus manager finds; true when it found a view.
  bool FocusFound(FocusFind kind) const;

  Ref<StackLayout> layout_;
};
