#include "gui/controls/control.h"

void CControl::Bubble(void (CView::*handler)(const PointerAt&), const PointerAt& event) const {
  CView* view = GetView();
  CView* parent = view != nullptr ? view->GetParent() : nullptr;
  if (parent == nullptr) return;
  PointerAt forParent = event;
  forParent.x += parent->GetRelativeX(*view);
  forParent.y += parent->GetRelativeY(*view);
  (parent->*handler)(forParent);
}

void CControl::OnLeftDown(const PointerAt& event) { Bubble(&CView::OnLeftDown, event); }
void CControl::OnLeftUp(const PointerAt& event) { Bubble(&CView::OnLeftUp, event); }
void CControl::OnReleasedOver(const PointerAt& event) { Bubble(&CView::OnReleasedOver, event); }
void CControl::OnClick(const PointerAt& event) { Bubble(&CView::OnClick, event); }
void CControl::OnMiddleButton(const PointerAt& event) { Bubble(&CView::OnMiddleButton, event); }
void CControl::OnHover(const PointerAt& event) { Bubble(&CView::OnHover, event); }
void CControl::OnLeave(const PointerAt& event) { Bubble(&CView::OnLeave, event); }
