#include "widgets/text/button_widget.h"

#include <algorithm>

#include "widgets/base/widget_attributes.h"
#include "widgets/text/text_look.h"
#include "widgets/text/value_format.h"

namespace {

// Between the icon and a face that fills the rest of the width.
constexpr int32_t kBesideGap = 5;
// A text-only button that grows with its label keeps this much above and below the text.
constexpr int32_t kTextOnlyGrowth = 4;

}  // namespace

void CButtonWidget::ApplyAttributes(const NodeAttr& first) {
  WidgetApplyAttributes(&first);
  if (!HasViews()) return;
  CView& view = *GetView();
  CView& labelView = *label_->GetView();
  for (const NodeAttr* attr = &first; attr; attr = attr->next.get()) {
    if (ApplyFaceAttribute(*attr)) continue;
    switch (attr->id) {
      case WidgetAttrAutoHeight:
        if (AttrFlag(*attr).value_or(false)) {
          labelView.SetAutoSize(false);
          faceView_.Get()->SetAutoHeight(true);
        }
        break;
      case WidgetAttrLabelBackColor:
        if (const auto argb = AttrU32(*attr)) normalLabelBack_ = *argb;
        break;
      case WidgetAttrReportWhenDisabled:
        if (const auto on = AttrFlag(*attr)) reportWhenDisabled_ = *on;
        break;
      case WidgetAttrReportHover:
        if (const auto on = AttrFlag(*attr)) reportHover_ = *on;
        break;
      case WidgetAttrWrapText:
        if (AttrFlag(*attr).value_or(false)) {
          labelView.SetAutoSize(false);
          labelView.SetAutoHeight(true);
        }
        break;
      default: break;
    }
  }
  FinishFaceAttributes();
  labelView.SetHeight(view.GetHeight());
  labelView.SetWidth(view.GetWidth() - labelView.GetLeft());
}

bool CButtonWidget::HasIcon() const {
  return std::ranges::any_of(images_.icons, [](const WidgetImageRef& icon) { return icon.id != 0; });
}

void CButtonWidget::SetValueText(std::span<const uint8_t> bytes) {
  CWidgetBase::SetValueText(bytes);
  if (bytes.empty()) return;
  std::optional<String> text = ValueToText(ValueFormat(), ValueText());
  if (!text) return;
  displayText_ = std::move(*text);
  switch (iconLayout_) {
    case IconLayout::IconLeft:
    case IconLayout::IconRight: LayOutBeside(displayText_); break;
    case IconLayout::IconAbove: LayOutAbove(displayText_); break;
    default: LayOutTextOnly(displayText_); break;
  }
}

void CButtonWidget::LayOutBeside(StringView text) {
  CView& view = *GetView();
  CView& face = *faceView_.Get();
  CView& labelView = *label_->GetView();
  const bool autoSize = face.GetAutoSize();
  if (autoSize) {
    labelView.SetWidth(labelWidth_);
  } else {
    const int32_t width = view.GetWidth() - iconView_.Get()->GetWidth() - kBesideGap;
    face.SetWidth(width);
    labelView.SetWidth(width);
  }
  label_->SetText(text);
  if (!HasIcon()) {
    view.SetWidth(labelView.GetWidth());
    return;
  }
  PlaceBesideIcon(autoSize);
}

void CButtonWidget::LayOutAbove(StringView text) {
  CView* view = GetView();
  CView* face = faceView_.Get();
  CView* icon = iconView_.Get();
  CView* labelView = label_->GetView();
  if (!view || !face || !icon || !labelView) return;
  labelView->SetWidth(labelWidth_);
  label_->SetText(text);
  if (!HasIcon()) return;
  view->SetWidth(labelWidth_);
  view->SetHeight(icon->GetHeight() + labelView->GetHeight());
  icon->SetPosition(labelWidth_ / 2 - icon->GetWidth() / 2, 0);
  face->SetPosition(0, icon->GetHeight());
  face->SetWidth(labelWidth_);
  face->SetHeight(labelView->GetHeight());
  labelView->SetPosition(labelWidth_ / 2 - labelView->GetWidth() / 2, 0);
}

void CButtonWidget::LayOutTextOnly(StringView text) {
  CView* view = GetView();
  CView* face = faceView_.Get();
  CView* labelView = label_->GetView();
  if (!view || !face || !labelView) return;
  if (face->GetAutoSize()) {
    labelView->SetWidth(labelWidth_);
    label_->SetText(text);
    face->SetWidth(labelView->GetWidth());
    view->SetWidth(labelView->GetWidth());
    return;
  }
  label_->SetText(text);
  if (view->GetAutoHeight() && labelView->GetHeight() > view->GetHeight()) {
    face->SetHeight(labelView->GetHeight() + kTextOnlyGrowth);
    view->SetHeight(labelView->GetHeight() + kTextOnlyGrowth);
  }
}

void ButtonWidgetSetText(CButtonWidget& button, StringView text) {
  if (!button.HasViews()) return;
  CView& view = *button.GetView();
  CView& face = *button.faceView_.Get();
  CView& labelView = *button.label_->GetView();
  if (button.IconBeside()) {
    if (!face.GetAutoSize()) return;
    labelView.SetWidth(button.labelWidth_);
    button.label_->SetText(text);
    if (button.HasIcon())
      button.PlaceBesideIcon(true);
    else
      view.SetWidth(labelView.GetWidth());
    return;
  }
  if (face.GetAutoSize()) labelView.SetWidth(button.labelWidth_);
  button.label_->SetText(text);
  if (!face.GetAutoSize()) return;
  face.SetWidth(labelView.GetWidth());
  view.SetWidth(labelView.GetWidth());
}

void CButtonWidget::ApplyStateLook() {
  WidgetApplyStateLook();
  if (!HasViews()) return;
  const FaceLook look = CurrentFaceLook(true);
  const size_t index = LookIndex(LookOfFace(look));
  ApplyFaceLook(look, look == FaceLook::FocusMarkOnly ? colors_.focusMarkText : colors_.text[index], std::nullopt);
  if (iconLayout_ != IconLayout::TextOnly && iconLayout_ <= IconLayout::IconAbove)
    ShowIcon(*iconView_.Get(), images_.icons[index]);
}

void CButtonWidget::OnClick(const PointerAt&) {
  if (IgnoresPointer() || activateOnFocus_) return;
  OnActivate();
}

void CButtonWidget::OnHover(const PointerAt& event) {
  if (IgnoresPointer() || Hovered()) return;
  CWidgetBase::OnHover(event);
  ApplyStateLook();
  if (CView* parent = GetView()->GetParent()) parent->OnHover(event);
  if (reportHover_ && CanReport(true)) Report(widget_event::kPointerEntered, EventPayload(0));
}

void CButtonWidget::OnLeave(const PointerAt& event) {
  if (IgnoresPointer()) return;
  CWidgetBase::OnLeave(event);
  ApplyStateLook();
  if (CView* parent = GetView()->GetParent()) parent->OnLeave(event);
  if (reportHover_ && CanReport(true)) Report(widget_event::kPointerLeft, EventPayload(1));
}

bool CButtonWidget::OnKey(KeyAction action) {
  if (action != KeyAction::Enter) return CWidgetBase::OnKey(action);
  OnActivate();
  return true;
}

void CButtonWidget::OnFocus() {
  CWidgetBase::OnFocus();
  if (activateOnFocus_) {
    if (!IgnoresPointer()) OnActivate();
  } else if (CanReport(true)) {
    Report(widget_event::kFocusGained, EventPayload(1));
  }
  ApplyStateLook();
}

void CButtonWidget::OnBlur() {
  CWidgetBase::OnBlur();
  SetHovered(false);
  if (reportHover_ && CanReport(true)) Report(widget_event::kPointerLeft, EventPayload(1));
  if (CanReport(true)) Report(widget_event::kFocusLost, EventPayload(0));
  ApplyStateLook();
}

void CButtonWidget::OnActivate() {
  ReportActivation();
  ApplyStateLook();
}

void CButtonWidget::ReportActivation() {
  if (reportHover_ && CanReport(true)) Report(widget_event::kPointerLeft, EventPayload(1));
  if (CanReport(!reportWhenDisabled_)) Report(widget_event::kActivated);
}
