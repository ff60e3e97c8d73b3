/*
 * Replaces the page's mode-driven navigation with one fixed rule, so the navigation attribute has
 * no effect on notifications here; no branch passes one to an ancestor, and unlisted codes are
 * dropped.
 */
#include "widgets/containers/popup_page_container.h"

#include "widgets/containers/container_focus.h"

void CPopupPageContainer::OnNotify(WidgetNotifyCode code) {
  CView* view = GetView();
  if (!view) return;
  constexpr bool kWrap = true;
  switch (code) {
    case WidgetNotifyCode::KeyLeft:
    case WidgetNotifyCode::KeyUp: ContainerFocusPrevious(*view, *view, kWrap); return;
    case WidgetNotifyCode::KeyRight:
    case WidgetNotifyCode::KeyDown:
    case WidgetNotifyCode::KeyTab: ContainerFocusNext(*view, *view, kWrap); return;
    case WidgetNotifyCode::FocusIn: ContainerRememberFocus(*view, true); return;
    default: return;
  }
}
