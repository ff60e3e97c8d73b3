#include "widgets/containers/list_container.h"

#include "gui/controls/root_control.h"
#include "widgets/base/widget_attributes.h"

namespace {

constexpr size_t kStartOffsetParam = 6;
constexpr size_t kSpacingParam = 7;

ScrollerOrientation OrientationOf(ListAxis axis) {
  return axis == ListAxis::Vertical ? ScrollerOrientation::Vertical : ScrollerOrientation::Both;
}

}  // namespace

CListContainer::CListContainer(CView& parent, ListAxis axis)
    : CWidgetBase(parent),
      scroller_(WidgetScroller::Create(InnerView(), OrientationOf(axis))),
      layout_(MakeRef<ListLayout>(axis)) {
  CView& content = CView::Create(*scroller_->GetView());
  content_ = &content;
  if (axis == ListAxis::Vertical) {
    content.SetAutoHeight(true);
    content.SetAutoSize(false);
  } else {
    content.SetAutoSize(true);
    content.SetAutoWidth(true);
  }
  content.SetLayoutObject(layout_);
  scroller_->WidgetScrollerSetContent(content);
}

void CListContainer::ApplyAttributes(const NodeAttr& first) {
  WidgetApplyAttributes(&first);
  layout_->SetStartOffset(static_cast<int32_t>(containerParams_[kStartOffsetParam] * GuiScaleX()));
  layout_->SetSpacing(AlignOffset(GuiScaleX()));
  for (const NodeAttr* attr = &first; attr; attr = attr->next.get()) ApplyOwnAttribute(*attr);
  if (CView* content = content_.Get()) content->Relayout();
}

int32_t CListContainer::AlignOffset(double factor) const {
  return static_cast<int32_t>(containerParams_[kSpacingParam] * factor);
}

void CListContainer::OnWidthChanged() {
  FitContentWidth();
  const int32_t width = InnerView().GetWidth();
  if (CView* content = content_.Get(); content && !content->GetAutoWidth()) content->SetWidth(width);
  if (CView* window = scroller_->GetView()) window->SetWidth(width);
}

void CListContainer::OnHeightChanged() {
  FitContentHeight();
  const int32_t height = InnerView().GetHeight();
  if (CView* content = content_.Get(); content && !content->GetAutoHeight()) content->SetHeight(height);
  if (CView* window = scroller_->GetView()) window->SetHeight(height);
}

CView* CListContainer::FocusItem() const {
  const CView* view = GetView();
  return view ? view->GetRememberedFocus() : nullptr;
}

bool CListContainer::InList(const CView& view) const {
  const CView* content = content_.Get();
  for (const CView* up = view.GetParent(); up; up = up->GetParent()) {
    if (up == content) return true;
  }
  return false;
}

void CListContainer::ScrollTo(const CView& child, AlignAxis axis, AlignEdge edge, double factor) {
  CView* content = content_.Get();
  if (!content || !InList(child)) return;
  WidgetAnimateAlign(*content, child, InnerView(), AlignOffset(factor), axis, edge);
}
