// What the vertical and horizontal list containers share: a scroller inside the content view, the list content view
// inside the scroller that holds the rows (stacked by a list layout), the rows' start offset and spacing, and the
// sizing that keeps scroller and rows as wide (or tall) as the list.
#pragma once

#include <cstdint>

#include "gui/kit/ref.h"
#include "widgets/base/widget.h"
#include "widgets/containers/list_layout.h"
#include "widgets/containers/widget_scroller.h"

enum ListAttrId : int32_t {
  ListAttrActivateOnMove = 388,
  ListAttrNoWrap = 400,
};

class CListContainer : public CWidgetBase {
 public:
  void ApplyAttributes(const NodeAttr& first) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;
  CView* GetChildView() override { return content_.Get(); }
  CView* ListContent() const { return content_.Get(); }

  WidgetScroller& Scroller() const { return *scroller_; }
  ListLayout& Layout() const { return *layout_; }
  // The row that holds the focus, as the list remembers it; null before any row had it.
  CView* FocusItem() const;

 protected:
  CListContainer(CView& parent, ListAxis axis);

  // The rows' spacing, which is also how far from the viewport's edge a row is scrolled into view.
  int32_t AlignOffset(double factor) const;
  // `view` lies inside the list content view.
  bool InList(const CView& view) const;
  // Scrolls the rows so that `child` lines up with the viewport, over the alignment animation.
  void ScrollTo(const CView& child, AlignAxis axis, AlignEdge edge, double factor);
  // Reads the attributes that only one kind of list has.
  virtual void ApplyOwnAttribute(const NodeAttr&) {}

 private:
  Ref<WidgetScroller> scroller_;
  WeakRef<CView> content_;
  Ref<ListLayout> layout_;
};
