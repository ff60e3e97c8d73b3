#include "gui/controls/control.h"

void CControl::Bubble(void (CView::*handler)(const PointerAt&), const PointerAt& event) const {
  CView* view = GetView();
  CView* parent = view != nullptr ? view->GetParent() : nullptr;
  // As the view itself passes an event that it has no control for: unchanged.
  if (parent != nullptr) (parent->*handler)(event);
}

void CControl::OnLeftDown(const PointerAt& event) { Bubble(&CView::OnLeftDown, event); }
void CControl::OnLeftUp(const PointerAt& event) { Bubble(&CView::OnLeftUp, event); }
void CControl::OnReleasedOver(const PointerAt& event) { Bubble(&CView::OnReleasedOver, event); }
void CControl::OnClick(const PointerAt& event) { Bubble(&CView::OnClick, event); }
void CControl::OnMiddleButton(const PointerAt& event) { Bubble(&CView::OnMiddleButton, event); }
void CControl::OnHover(const PointerAt& event) { Bubble(&CView::OnHover, event); }
void CControl::OnLeave(const PointerAt& event) { Bubble(&CView::OnLeave, event); }
