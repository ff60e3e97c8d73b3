#include "widgets/images/shape_widget.h"

CShapeWidget::CShapeWidget(CView& parent) : CWidgetBase(parent) {
  shape_ = CShapeControl::Create(InnerView()).GetView();
}

void CShapeWidget::ApplyAttributes(const NodeAttr& first) {
  WidgetApplyAttributes(&first);
  const uint32_t color = colors_.text[LookIndex(LookState::Normal)];
  if (CView* shape = shape_.Get()) shape->SetTextColor(color != 0 ? color : kFallbackColor);
}

void CShapeWidget::PlaceLine() {
  CView* shape = shape_.Get();
  if (!shape) return;
  shape->SetLeft(0);
  shape->SetTop(InnerView().GetHeight() / 2);
  shape->SetWidth(InnerView().GetWidth());
  shape->SetHeight(kLineHeight);
}

void CShapeWidget::OnLeftChanged() { PlaceLine(); }

void CShapeWidget::OnTopChanged() { PlaceLine(); }

void CShapeWidget::OnWidthChanged() {
  CWidgetBase::OnWidthChanged();
  PlaceLine();
}

void CShapeWidget::OnHeightChanged() {
  // The middle moves with the height, not only with the top.
  CWidgetBase::OnHeightChanged();
  PlaceLine();
}
