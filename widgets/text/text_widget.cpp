#include "widgets/text/text_widget.h"

#include <algorithm>

#include "widgets/base/widget_attributes.h"
#include "widgets/text/text_look.h"
#include "widgets/text/value_format.h"

CTextWidget::CTextWidget(CView& parent) : CWidgetBase(parent), label_(&CTextLabel::Create(InnerView())) {
  label_->fontSize = ScaledFontSize(kDesignFontSize);
  label_->verticalAlign = LabelVerticalAlign::Top;
  CView& labelView = *label_->GetView();
  labelView.SetAutoHeight(true);
  labelView.SetWidth(kLabelWidth);
  labelView.SetTextColor(kLabelTextColor);
}

void CTextWidget::ApplyAttributes(const NodeAttr& first) {
  WidgetApplyAttributes(&first);
  ApplyTextAttributes(first);
}

void CTextWidget::ApplyTextAttributes(const NodeAttr& first) {
  CView* labelView = LabelView();
  CView* view = GetView();
  if (!labelView || !view) return;
  for (const NodeAttr* attr = &first; attr; attr = attr->next.get()) {
    switch (attr->id) {
      case WidgetAttrHAlign:
        if (const auto align = AttrByte(*attr)) {
          label_->horizontalAlign = static_cast<LabelHorizontalAlign>(std::min<uint8_t>(*align, kLastAlign));
          labelView->Invalidate();
        }
        break;
      case WidgetAttrVAlign:
        if (const auto align = AttrByte(*attr)) {
          label_->verticalAlign = static_cast<LabelVerticalAlign>(std::min<uint8_t>(*align, kLastAlign));
          labelView->Invalidate();
        }
        break;
      case WidgetAttrRowHeight:
        if (const auto height = AttrU16(*attr)) rowHeight_ = *height;
        break;
      default: break;
    }
  }
  ApplyLabelFont(*label_, fontSize_, font_);
  uint32_t& normalBack = colors_.back[LookIndex(LookState::Normal)];
  if (normalBack != 0)
    labelView->SetBackColor(normalBack);
  else
    normalBack = view->GetBackColor();
  labelView->SetAutoHeight(view->GetAutoHeight());
  labelView->SetAutoWidth(view->GetAutoWidth());
  if (!labelView->GetAutoHeight()) rowHeight_ = static_cast<uint16_t>(std::max(view->GetHeight(), 0));
}

void CTextWidget::SetValueText(std::span<const uint8_t> bytes) {
  CWidgetBase::SetValueText(bytes);
  if (!bytes.empty()) displayText_ = ValueToText(ValueFormat(), ValueText()).value_or(String());
  CView* labelView = LabelView();
  CView* view = GetView();
  if (!labelView || !view) return;
  if (rowHeight_ != 0) {
    if (!labelView->GetAutoHeight()) labelView->SetHeight(rowHeight_);
    view->SetHeight(rowHeight_);
  }
  label_->SetText(displayText_);
  FitToLabel();
}

void CTextWidget::FitToLabel() {
  CView* labelView = LabelView();
  CView* view = GetView();
  const bool empty = displayText_.empty();
  if (labelView->GetAutoHeight()) {
    const int32_t fitted = labelView->GetHeight() + 2 * ContentInsetY();
    view->SetHeight(empty ? 0 : std::max<int32_t>(fitted, rowHeight_));
  }
  if (labelView->GetAutoWidth()) view->SetWidth(empty ? 0 : labelView->GetWidth() + 2 * ContentInsetX());
}

void CTextWidget::SetState(ItemState state) {
  CWidgetBase::SetState(state);
  if (state != ItemState::Hidden) ApplyStateLook();
}

void CTextWidget::ApplyStateLook() {
  CView* labelView = LabelView();
  CView* view = GetView();
  if (!labelView || !view) return;
  const LookState look = CurrentLook();
  ApplyTextColor(*labelView, colors_.text[LookIndex(look)]);
  ApplyBackColor(*view, colors_.back[LookIndex(look)], look == LookState::Normal);
}

void CTextWidget::OnClick(const PointerAt&) {
  if (IgnoresPointer()) return;
  ApplyStateLook();
  Report(widget_event::kTextClicked);
}

void CTextWidget::OnHover(const PointerAt& event) {
  if (IgnoresPointer() || Hovered()) return;
  CWidgetBase::OnHover(event);
  ApplyStateLook();
}

void CTextWidget::OnLeave(const PointerAt& event) {
  if (IgnoresPointer()) return;
  CWidgetBase::OnLeave(event);
  ApplyStateLook();
}

void CTextWidget::OnFocus() {
  CWidgetBase::OnFocus();
  ApplyStateLook();
}

void CTextWidget::OnBlur() {
  CWidgetBase::OnBlur();
  ApplyStateLook();
}

void CTextWidget::OnWidthChanged() {
  CWidgetBase::OnWidthChanged();
  if (CView* labelView = LabelView(); labelView && !labelView->GetAutoWidth())
    labelView->SetWidth(InnerView().GetWidth());
}

void CTextWidget::OnHeightChanged() {
  CWidgetBase::OnHeightChanged();
  if (CView* labelView = LabelView(); labelView && !labelView->GetAutoHeight())
    labelView->SetHeight(InnerView().GetHeight());
}
