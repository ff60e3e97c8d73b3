#include "widgets/containers/horizontal_list_container.h"

#include "gui/app/application.h"
#include "gui/controls/root_control.h"
#include "widgets/base/widget_attributes.h"
#include "widgets/containers/container_classes.h"
#include "widgets/containers/container_focus.h"

namespace {

int32_t Right(const CView& view) { return view.GetAbsoluteX() + view.GetWidth(); }

}  // namespace

CHorizontalListContainer::CHorizontalListContainer(CView& parent) : CListContainer(parent, ListAxis::Horizontal) {
  SetClassTag(&kHorizontalListContainerClass);
}

void CHorizontalListContainer::ApplyOwnAttribute(const NodeAttr& attr) {
  switch (attr.id) {
    case ListAttrActivateOnMove:
      if (const auto on = AttrFlag(attr)) activateOnMove_ = *on;
      return;
    case ListAttrNoWrap:
      if (const auto on = AttrFlag(attr)) noWrap_ = *on;
      return;
    default: return;
  }
}

void CHorizontalListContainer::FocusAndActivate(CView& target) {
  GuiAppGet().SetFocus(target);
  if (activateOnMove_ && target.GetControl()) target.GetControl()->OnKey(KeyAction::Enter);
}

bool CHorizontalListContainer::Step(bool forward) {
  CView* content = ListContent();
  CView* focus = FocusItem();
  if (!content) return false;
  CView* target = nullptr;
  if (focus)
    target =
        forward ? CView::NextFocusable(focus->GetNextSibling()) : CView::PreviousFocusable(focus->GetPreviousSibling());
  const bool wrapped = target == nullptr;
  if (wrapped) {
    if (noWrap_) {
      // The first tab hands Left to the container around the strip; the last one keeps Right.
      if (!forward) GetView()->NotifyAncestor(static_cast<uint32_t>(WidgetNotifyCode::KeyLeft));
      return false;
    }
    target =
        forward ? CView::NextFocusable(content->GetFirstChild()) : CView::PreviousFocusable(content->GetLastChild());
    if (!target) return false;
  }
  const CView& viewport = InnerView();
  const bool leftOfViewport = target->GetAbsoluteX() < viewport.GetAbsoluteX();
  const bool rightOfViewport = Right(*target) > Right(viewport);
  // Going on from where the strip was, the target lies ahead; wrapping round, it lies at the other end.
  if (forward != wrapped ? rightOfViewport : leftOfViewport) {
    ScrollTo(*target, AlignAxis::Horizontal, forward != wrapped ? AlignEdge::End : AlignEdge::Start, GuiScaleX());
  }
  FocusAndActivate(*target);
  return true;
}

bool CHorizontalListContainer::Home() {
  CView* first = FindFocusable(FocusFind::FirstEnabled);
  if (!first) return false;
  GuiAppGet().SetFocus(*first);
  CView* content = ListContent();
  CView* firstChild = content ? content->GetFirstChild() : nullptr;
  if (firstChild && firstChild->GetAbsoluteX() < InnerView().GetAbsoluteX())
    ScrollTo(*firstChild, AlignAxis::Horizontal, AlignEdge::Start, GuiScaleX());
  return true;
}

bool CHorizontalListContainer::End() {
  CView* last = FindFocusable(FocusFind::LastEnabled);
  if (!last) return false;
  GuiAppGet().SetFocus(*last);
  if (InList(*last) && Right(*last) > Right(InnerView()))
    ScrollTo(*last, AlignAxis::Horizontal, AlignEdge::End, GuiScaleX());
  return true;
}

bool CHorizontalListContainer::OnKey(KeyAction action) {
  switch (action) {
    case KeyAction::Left:
    case KeyAction::Up: return Step(false);
    case KeyAction::Right:
    case KeyAction::Down: return Step(true);
    case KeyAction::Home: return Home();
    case KeyAction::End: return End();
    default: return false;
  }
}

void CHorizontalListContainer::OnNotify(WidgetNotifyCode code) {
  CView* view = GetView();
  if (!view) return;
  switch (code) {
    case WidgetNotifyCode::KeyLeft: Step(false); return;
    case WidgetNotifyCode::KeyRight: Step(true); return;
    case WidgetNotifyCode::FocusIn: ContainerRememberFocus(*view, true); return;
    default: view->NotifyAncestor(static_cast<uint32_t>(code)); return;
  }
}
