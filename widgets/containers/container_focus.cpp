#include "widgets/containers/container_focus.h"

#include "gui/app/application.h"
#include "gui/controls/root_control.h"
#include "widgets/base/focus_reporter.h"
#include "widgets/base/widget_codes.h"
#include "widgets/containers/container_codes.h"

namespace {

FocusWalk Take(CView* found) {
  if (!found) return FocusWalk::OffTheEnd;
  GuiAppGet().SetFocus(*found);
  return FocusWalk::Focused;
}

// The child of `children` that holds the remembered focus, which may lie deeper when a container between passed the
// report on without remembering it.
const CView* RememberedChild(const CView& view, const CView& children) {
  const CView* focus = view.GetRememberedFocus();
  while (focus && focus->GetParent() != &children) focus = focus->GetParent();
  return focus;
}

}  // namespace

FocusWalk ContainerFocusNext(const CView& view, CView& children, bool wrap) {
  const CView* focus = RememberedChild(view, children);
  CView* start = focus ? focus->GetNextSibling() : children.GetFirstChild();
  if (Take(CView::NextFocusable(start)) == FocusWalk::Focused) return FocusWalk::Focused;
  // The wrapped walk covers every child once; when that finds nothing either, nothing moves.
  if (wrap) Take(CView::NextFocusable(children.GetFirstChild()));
  return wrap ? FocusWalk::Focused : FocusWalk::OffTheEnd;
}

FocusWalk ContainerFocusPrevious(const CView& view, CView& children, bool wrap) {
  const CView* focus = RememberedChild(view, children);
  CView* start = focus ? focus->GetPreviousSibling() : children.GetLastChild();
  if (Take(CView::PreviousFocusable(start)) == FocusWalk::Focused) return FocusWalk::Focused;
  if (wrap) Take(CView::PreviousFocusable(children.GetLastChild()));
  return wrap ? FocusWalk::Focused : FocusWalk::OffTheEnd;
}

void ContainerRememberFocus(CView& view, bool mark) {
  view.SetRememberedFocus(FocusReporterView());
  SetFocusReporterView(&view);
  view.NotifyAncestor(static_cast<uint32_t>(WidgetNotifyCode::FocusIn));
  if (mark) view.UpdateFocusMark();
}

bool IsTopLevelPage(const CView& view) {
  for (const CView* ancestor = view.GetParent(); ancestor; ancestor = ancestor->GetParent()) {
    if (ancestor->GetControl()) return ancestor->GetControl() == &RootControlGet();
  }
  return false;
}

void ContainerFollowChildOrder(CView& view) {
  CView* parent = view.GetParent();
  LayoutObject* layout = parent ? parent->GetLayoutObject() : nullptr;
  if (!layout) return;
  layout->ApplyItemOrder(*parent);
  for (CView* up = parent; up; up = up->GetParent()) {
    if (up->GetControl()) {
      up->NotifyControl(kChildOrderChanged);
      return;
    }
  }
}
