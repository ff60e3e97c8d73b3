/*
 * Moves the focus and the scroll position through a vertical stack of rows. Keys arrive either
 * through OnKey or as notifications, and both ways end in the same private moves. The single-row
 * moves scroll first and focus afterwards, while the page moves shift the content's top and then
 * let FocusFirstOnPage pick a row. The content's top is 0 at the start and negative when scrolled,
 * and the page moves stop at the start and at the last full page.
 */
#include "widgets/containers/vertical_list_container.h"

#include <algorithm>

#include "gui/app/application.h"
#include "gui/controls/root_control.h"
#include "widgets/containers/container_classes.h"
#include "widgets/containers/container_codes.h"
#include "widgets/containers/container_focus.h"

namespace {

int32_t Bottom(const CView& view) { return view.GetAbsoluteY() + view.GetHeight(); }

CView* FirstVisibleChild(const CView& view) {
  for (const Ref<CView>& child : view.Children())
    if (child->GetVisible()) return child.Get();
  return nullptr;
}

CView* LastVisibleChild(const CView& view) {
  const auto& children = view.Children();
  for (auto child = children.rbegin(); child != children.rend(); ++child)
    if ((*child)->GetVisible()) return child->Get();
  return nullptr;
}

}  // namespace

CVerticalListContainer::CVerticalListContainer(CView& parent) : CListContainer(parent, ListAxis::Vertical) {
  SetClassTag(&kVerticalListContainerClass);
}

bool CVerticalListContainer::ContentTallerThanViewport() const {
  const CView* content = ListContent();
  return content && content->GetHeight() > InnerView().GetHeight();
}

bool CVerticalListContainer::OnKey(KeyAction action) {
  switch (action) {
    case KeyAction::Down: return Down();
    case KeyAction::Up: return Up();
    case KeyAction::Home: return Home();
    case KeyAction::End: return End(false);
    case KeyAction::PageDown: PageDown(); return true;
    case KeyAction::PageUp: PageUp(); return true;
    // Any other key is reported as unhandled, except kKeyRememberLast, which remembers the last
    // row without focusing it.
    default: return action == kKeyRememberLast && End(true);
  }
}

bool CVerticalListContainer::Down() {
  CView* focus = FocusItem();
  if (!focus) return true;
  CView* next = CView::NextFocusable(focus->GetNextSibling());
  // Past the last focusable row the move falls back to End, which scrolls to the last visible
  // child even if that child cannot take the focus.
  if (!next) return End(false);
  if (Bottom(*next) > Bottom(InnerView())) ScrollTo(*next, AlignAxis::Vertical, AlignEdge::End, GuiScaleY());
  GuiAppGet().SetFocus(*next);
  return true;
}

bool CVerticalListContainer::Up() {
  CView* focus = FocusItem();
  if (!focus) return true;
  CView* previous = CView::PreviousFocusable(focus->GetPreviousSibling());
  if (!previous) return Home();
  if (previous->GetAbsoluteY() < InnerView().GetAbsoluteY())
    ScrollTo(*previous, AlignAxis::Vertical, AlignEdge::Start, GuiScaleY());
  GuiAppGet().SetFocus(*previous);
  return true;
}

bool CVerticalListContainer::Home() {
  CView* first = FirstVisibleChild(*GetChildView());
  if (!first) return true;
  // The scroll goes to the first visible child and the focus to the first focusable view from
  // there, so a heading that takes no focus still comes into view.
  if (ContentTallerThanViewport()) ScrollTo(*first, AlignAxis::Vertical, AlignEdge::Start, GuiScaleX());
  if (CView* focus = CView::NextFocusable(first)) GuiAppGet().SetFocus(*focus);
  return true;
}

bool CVerticalListContainer::End(bool rememberOnly) {
  CView* last = LastVisibleChild(*GetChildView());
  if (!last) return true;
  if (ContentTallerThanViewport()) ScrollTo(*last, AlignAxis::Vertical, AlignEdge::End, GuiScaleX());
  CView* focus = CView::PreviousFocusable(last);
  if (!focus) return true;
  if (!rememberOnly) {
    GuiAppGet().SetFocus(*focus);
    return true;
  }
  // The row's focus and blur make every container on its way remember it; the keyboard stays where it is.
  focus->OnFocus();
  focus->OnBlur();
  return true;
}

void CVerticalListContainer::PageDown() {
  CView* view = GetView();
  CView* content = GetChildView();
  if (!view || !content) return;
  const int32_t viewTop = view->GetAbsoluteY();
  const int32_t viewHeight = view->GetHeight();
  if (content->GetHeight() < viewHeight) return;
  const int32_t edge = viewTop + viewHeight;
  // A row cut by the bottom edge starts the next page; a row that fills the whole list cannot, or the page would
  // not move.
  int32_t step = viewHeight;
  // Example: in a list 300 high with rows of 80, the fourth row spans 240 to 320 and is cut, so
  // the step is 240 and that row moves to the top. The early break relies on the children lying
  // from top to bottom.
  for (const Ref<CView>& child : content->Children()) {
    if (child->GetAbsoluteY() > edge) break;
    if (Bottom(*child) > edge) {
      const int32_t toRow = child->GetAbsoluteY() - viewTop;
      if (toRow > 0) step = toRow;
      break;
    }
  }
  // The last page ends with the rows' bottom on the list's bottom, never beyond it.
  const int32_t room = content->GetHeight() + content->GetTop() - viewHeight;
  if (room <= 0) return;
  content->SetTop(content->GetTop() - std::min(step, room));
  FocusFirstOnPage();
}

void CVerticalListContainer::PageUp() {
  CView* view = GetView();
  CView* content = GetChildView();
  if (!view || !content) return;
  const int32_t viewTop = view->GetAbsoluteY();
  const int32_t viewHeight = view->GetHeight();
  if (content->GetHeight() < viewHeight || content->GetTop() == 0) return;
  int32_t step = viewHeight;
  for (const Ref<CView>& child : content->Children()) {
    if (child->GetAbsoluteY() >= viewTop) break;
    if (Bottom(*child) > viewTop) {
      // The mirror of PageDown: a row with its last 20 showing at the top of a list 300 high gives
      // a step of 280, which brings its bottom onto the list's bottom. A row that fills the whole
      // list leaves the full step, or nothing would move.
      const int32_t shown = Bottom(*child) - viewTop;
      if (viewHeight - shown > 0) step = viewHeight - shown;
      break;
    }
  }
  content->SetTop(content->GetTop() + std::min(step, -content->GetTop()));
  FocusFirstOnPage();
}

void CVerticalListContainer::FocusFirstOnPage() {
  const CView* view = GetView();
  CView* content = GetChildView();
  const int32_t top = view->GetAbsoluteY();
  const int32_t bottom = top + view->GetHeight();
  for (const Ref<CView>& child : content->Children()) {
    CView* found = CView::NextFocusable(child.Get());
    // When no focusable view starts strictly inside the list, the focus stays where it was.
    if (found && found->GetAbsoluteY() > top && found->GetAbsoluteY() < bottom) {
      GuiAppGet().SetFocus(*found);
      return;
    }
  }
}

void CVerticalListContainer::ShowFocused() {
  // By the time the request arrives every container above the row has reported itself as the focus's way, so the
  // row to show is the focused view, or else the row that this list remembers.
  CView* reporter = FindFocusable(FocusFind::Focused);
  // The focused view may be missing or lie outside this list, and then the remembered row stands
  // in; if that one is not in the list either, nothing scrolls.
  if (!reporter || !InList(*reporter)) reporter = FocusItem();
  CView* content = GetChildView();
  if (!reporter || !content || !InList(*reporter)) return;
  const int32_t offset = AlignOffset(GuiScaleY());
  // A row already fully in view moves nothing. The bottom edge is tested first, so a row reaching
  // past both edges is aligned by its end.
  if (Bottom(*reporter) > Bottom(InnerView())) {
    WidgetAlignVertically(*content, *reporter, InnerView(), offset, AlignEdge::End);
  } else if (reporter->GetAbsoluteY() < InnerView().GetAbsoluteY()) {
    WidgetAlignVertically(*content, *reporter, InnerView(), offset, AlignEdge::Start);
  }
}

void CVerticalListContainer::OnChildOrderChanged() {
  CView* view = GetView();
  ContainerFollowChildOrder(*view);
  view->Invalidate();
}

void CVerticalListContainer::OnNotify(WidgetNotifyCode code) {
  CView* view = GetView();
  if (!view) return;
  if (static_cast<uint32_t>(code) == kChildOrderChanged) {
    OnChildOrderChanged();
    return;
  }
  switch (code) {
    case WidgetNotifyCode::KeyUp: Up(); return;
    case WidgetNotifyCode::KeyDown: Down(); return;
    case WidgetNotifyCode::KeyPageUp: PageUp(); return;
    case WidgetNotifyCode::KeyPageDown: PageDown(); return;
    case WidgetNotifyCode::KeyHome: Home(); return;
    case WidgetNotifyCode::KeyEnd: End(false); return;
    case WidgetNotifyCode::ShowFocused: ShowFocused(); return;
    case WidgetNotifyCode::FocusIn: ContainerRememberFocus(*view, true); return;
    case WidgetNotifyCode::FocusOut: return;
    // FocusOut stops at this list, whereas a code without a case of its own goes on to the
    // ancestors.
    default: view->NotifyAncestor(static_cast<uint32_t>(code)); return;
  }
}
