#include "widgets/images/state_image_text_widget.h"

#include <cstring>

#include "gui/controls/root_control.h"
#include "widgets/base/widget_attributes.h"

CStateImageTextWidget::CStateImageTextWidget(CView& parent) : CStateImageWidget(parent) {
  label_ = &CTextLabel::Create(*NormalLayer());
}

void CStateImageTextWidget::ApplyAttributes(const NodeAttr& first) {
  WidgetApplyAttributes(&first);
  ApplyImageAttributes();
  for (const NodeAttr* attr = &first; attr; attr = attr->next.get()) {
    if (attr->id == WidgetAttrLabelX) labelX_ = AttrI32(*attr).value_or(labelX_);
    if (attr->id == WidgetAttrLabelY) labelY_ = AttrI32(*attr).value_or(labelY_);
  }
  CTextLabel* label = label_.Get();
  CView* view = label ? label->GetView() : nullptr;
  if (!view) return;
  const uint32_t back = colors_.back[LookIndex(LookState::Normal)];
  if (back != 0) view->SetBackColor(back);
  // The tree has scaled the style's font size to the screen already; only the design default is scaled here.
  label->fontSize =
      fontSize_ != 0 ? static_cast<int32_t>(fontSize_) : static_cast<int32_t>(kDesignFontSize * GuiScaleY());
  if (font_) label->font = font_;
  label->verticalAlign = LabelVerticalAlign::Centre;
  view->SetAutoSize(true);
  view->SetWidth(kLabelWidth);
  view->SetTextColor(kLabelTextColor);
}

void CStateImageTextWidget::SetValueText(std::span<const uint8_t> bytes) {
  CStateImageWidget::SetValueText(bytes);
  CTextLabel* label = label_.Get();
  const size_t units = bytes.size() / sizeof(char16_t);
  if (!label || units == 0) return;
  String text(units, u'\0');
  std::memcpy(text.data(), bytes.data(), units * sizeof(char16_t));
  label->SetText(text);
  PlaceLabel();
}

void CStateImageTextWidget::PlaceLabel() {
  CTextLabel* label = label_.Get();
  CView* view = label ? label->GetView() : nullptr;
  if (!view) return;
  if (labelX_ != kUnplaced || labelY_ != kUnplaced) {
    view->SetPosition(labelX_, labelY_);
    return;
  }
  const CView& content = InnerView();
  view->SetPosition((content.GetWidth() - kCentreShift) / 2 - view->GetWidth() / 2,
                    content.GetHeight() / 2 - view->GetHeight() / 2);
}

void CStateImageTextWidget::SetState(ItemState state) {
  CStateImageWidget::SetState(state);
  if (CTextLabel* label = label_.Get(); label && label->GetView()) {
    label->GetView()->SetVisible(state != ItemState::Hidden);
  }
}
