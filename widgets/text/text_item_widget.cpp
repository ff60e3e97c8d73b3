#include "widgets/text/text_item_widget.h"

CTextItemWidget::CTextItemWidget(CView& parent, int32_t width) : CTextWidget(parent) {
  CView& view = *GetView();
  view.SetPosition(0, 0);
  view.SetWidth(width);
  view.SetHeight(0);
  InnerView().SetHorizontalMargin(0);
  InnerView().SetVerticalMargin(0);
  CTextLabel& label = Label();
  label.multiLine = true;
  label.wordWrap = false;
  label.leftOffset = kTextMargin;
  if (CView* labelView = LabelView()) labelView->SetTextColor(kRowTextColor);
  view.SetDrawsContent(false);
  view.SetPointerEnabled(true);
  view.SetEnabled(true);
}

void CTextItemWidget::SetActivationListener(Ref<ActivationListener> listener, uint32_t argument) {
  listener_ = std::move(listener);
  argument_ = argument;
}

void CTextItemWidget::ApplyAttributes(const NodeAttr& first) {
  CTextWidget::ApplyAttributes(first);
  CView* labelView = LabelView();
  CView* parent = GetView() ? GetView()->GetParent() : nullptr;
  if (!labelView) return;
  labelView->SetAutoHeight(true);
  if (parent) labelView->SetWidth(parent->GetWidth());
}

void CTextItemWidget::OnClick(const PointerAt&) { OnActivate(); }

void CTextItemWidget::OnFocus() {
  // The list moves the focus between its rows itself: a row does not report it.
  SetFocused(true);
  ApplyStateLook();
}

void CTextItemWidget::OnActivate() {
  if (listener_) listener_->OnActivated(argument_);
}
