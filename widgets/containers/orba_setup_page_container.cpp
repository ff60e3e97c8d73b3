/*
 * Turns notifications from below into tab switches and focus reports. The strip and the focused
 * view are looked up afresh for each notification, so no pointer into the tree is kept between
 * calls. On a focus gain, the focus is remembered first and then followed down to the view
 * reported to the sink.
 */
#include "widgets/containers/orba_setup_page_container.h"

#include "widgets/containers/container_classes.h"
#include "widgets/containers/container_focus.h"

COrbaSetupPageContainer::COrbaSetupPageContainer(CView& parent) : CPageContainer(parent) {
  SetClassTag(&kOrbaSetupPageContainerClass);
}

CView* COrbaSetupPageContainer::TabStrip() const {
  CView* view = GetView();
  if (!view) return nullptr;
  for (const Ref<CView>& child : view->Children()) {
    if (ViewIsOfKind(*child, kHorizontalListContainerClass)) return child.Get();
  }
  return nullptr;
}

// The page itself is never the answer: a form page that remembers no focus yields null, and then
// nothing is reported.
CView* COrbaSetupPageContainer::FocusedInPage() const {
  const CView* view = GetView();
  CView* page = view ? view->GetRememberedFocus() : nullptr;
  if (!page || !ViewIsOfKind(*page, kPageContainerClass)) return nullptr;
  CView* end = page->GetRememberedFocus();
  if (!end) return nullptr;
  while (CView* next = end->GetRememberedFocus()) end = next;
  return end;
}

void COrbaSetupPageContainer::OnNotify(WidgetNotifyCode code) {
  CView* view = GetView();
  if (!view || !view->GetParent()) return;
  switch (code) {
    case WidgetNotifyCode::KeyLeft:
    case WidgetNotifyCode::KeyRight:
      if (CView* strip = TabStrip())
        strip->GetControl()->OnKey(code == WidgetNotifyCode::KeyLeft ? KeyAction::Left : KeyAction::Right);
      return;
    // Tab is handed upwards as its raw code, so this page moves no focus for it.
    case WidgetNotifyCode::KeyTab: view->NotifyAncestor(static_cast<uint32_t>(code)); return;
    case WidgetNotifyCode::FocusIn: {
      ContainerRememberFocus(*view, true);
      CView* focused = FocusedInPage();
      // A focused view without a control, or one whose control has no item, is passed over in
      // silence.
      GuiItem* item = focused && focused->GetControl() ? focused->GetControl()->WidgetItem() : nullptr;
      if (item && EventSink()) EventSink()->OnWidgetEvent(*item, {WidgetEventCode::FocusItem, {}});
      return;
    }
    default: return;
  }
}
