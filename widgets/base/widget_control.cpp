/*
 * Builds the two nested views of a widget and keeps the inner one fitted to the outer. The
 * constructor only places the content view; its size comes from the two fit methods, which read
 * the view's current size and the stored insets. The three enable methods each make a tracker on
 * first use and afterwards change only the flag.
 */
#include "widgets/base/widget_control.h"

#include <algorithm>

CWidgetControl::CWidgetControl(CView& parent) {
  CView& view = CView::Create(parent);
  view.SetControl(Ref<ViewController>(this));
  parent.NotifyChildAdded(view);
  CView& content = CView::Create(view);
  content.SetClipChildren(true);
  content.SetPosition(contentInsetX_, contentInsetY_);
  contentView_ = &content;
  view.SetDrawsContent(true);
}

CWidgetControl::~CWidgetControl() = default;

void CWidgetControl::SetContentInsets(int32_t x, int32_t y) {
  contentInsetX_ = x;
  contentInsetY_ = y;
  if (CView* content = contentView_.Get()) content->SetPosition(x, y);
  FitContentWidth();
  FitContentHeight();
}

void CWidgetControl::FitContentWidth() {
  CView* view = GetView();
  CView* content = contentView_.Get();
  // Takes the inset off both sides: a view 200 wide with insets of 30 gives 140, and one 50 wide
  // gives 0 instead of -10.
  if (view && content) content->SetWidth(std::max(0, view->GetWidth() - 2 * contentInsetX_));
}

void CWidgetControl::FitContentHeight() {
  CView* view = GetView();
  CView* content = contentView_.Get();
  if (view && content) content->SetHeight(std::max(0, view->GetHeight() - 2 * contentInsetY_));
}

void CWidgetControl::EnableDragMove(bool on) {
  dragMove_ = on;
  if (!on || moveTracker_) return;
  moveTracker_ = std::make_unique<DragTracker>(DragMode::Both);
  moveTracker_->SetTarget(GetView());
}

void CWidgetControl::EnableDragResize(bool on) {
  dragResize_ = on;
  if (!on || resizeTracker_) return;
  resizeTracker_ = std::make_unique<ResizeTracker>(DragMode::Both);
  resizeTracker_->SetTarget(GetView());
}

void CWidgetControl::EnableFling(bool on) {
  fling_ = on;
  if (!on || flingTracker_) return;
  flingTracker_ = std::make_unique<DragAnimator>(DragMode::Both);
  flingTracker_->SetTarget(GetView());
}
