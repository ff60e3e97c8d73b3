#include "widgets/text/button_widget.h"

#include <algorithm>

#include "widgets/base/widget_attributes.h"
#include "widgets/text/text_look.h"
#include "widgets/text/value_format.h"

namespace {

// Gaps of the layouts beside an icon: the icon or face from the content's left edge, and between icon and face.
constexpr int32_t kBesideEdge = 2;
constexpr int32_t kBesideGap = 5;
// The width that a face sized to its label adds for the icon's gaps: edge, gap and a margin on the right.
constexpr int32_t kBesideExtra = 9;
// A text-only button that grows with its label keeps this much above and below the text.
constexpr int32_t kTextOnlyGrowth = 4;
constexpr uint32_t kColorBits = 0x00FFFFFF;
constexpr unsigned kAlphaShift = 24;

ViewAnchor AnchorOf(uint8_t value) { return static_cast<ViewAnchor>(std::min<uint8_t>(value, kLastAlign)); }

}  // namespace

CButtonWidget::CButtonWidget(CView& parent) : CWidgetBase(parent) {
  CView& face = CView::Create(InnerView());
  faceView_ = &face;
  iconView_ = &CView::Create(InnerView());
  label_ = Ref<CTextLabel>(&CTextLabel::Create(face));
  label_->fontSize = ScaledFontSize(kDesignFontSize);
  label_->verticalAlign = LabelVerticalAlign::Centre;
  CView& labelView = *label_->GetView();
  labelView.SetTextColor(kLabelTextColor);
  labelView.SetAutoSize(true);
  labelView.SetAutoHeight(true);
  savedFaceAlpha_ = face.GetAlpha();
  GetView()->SetEnabled(true);
}

void CButtonWidget::ApplyAttributes(const NodeAttr& first) {
  WidgetApplyAttributes(&first);
  ApplyButtonAttributes(first);
}

void CButtonWidget::ApplyButtonAttributes(const NodeAttr& first) {
  CView* view = GetView();
  CView* face = faceView_.Get();
  CView* icon = iconView_.Get();
  CView* labelView = label_->GetView();
  if (!view || !face || !icon || !labelView) return;
  for (const NodeAttr* attr = &first; attr; attr = attr->next.get()) {
    switch (attr->id) {
      case WidgetAttrHAlign:
        if (const auto align = AttrByte(*attr)) labelView->SetHorizontalAnchor(AnchorOf(*align));
        break;
      case WidgetAttrVAlign:
        if (const auto align = AttrByte(*attr)) labelView->SetVerticalAnchor(AnchorOf(*align));
        break;
      case WidgetAttrAutoHeight:
        if (AttrFlag(*attr).value_or(false)) {
          labelView->SetAutoSize(false);
          face->SetAutoHeight(true);
        }
        break;
      case WidgetAttrAutoSize:
        if (const auto on = AttrFlag(*attr)) labelView->SetAutoSize(*on);
        break;
      case WidgetAttrLabelLeft:
        if (const auto left = AttrI32(*attr)) labelView->SetLeft(*left);
        break;
      case WidgetAttrFaceAutoSize:
        if (const auto on = AttrFlag(*attr)) face->SetAutoSize(*on);
        break;
      case WidgetAttrIconSize:
        if (const auto size = AttrI32(*attr)) {
          icon->SetWidth(*size);
          icon->SetHeight(*size);
        }
        break;
      case WidgetAttrButtonWidth:
        if (const auto width = AttrI32(*attr)) {
          view->SetWidth(*width);
          labelWidth_ = *width;
        }
        break;
      case WidgetAttrIconLayout:
        if (const auto layout = AttrByte(*attr)) iconLayout_ = static_cast<IconLayout>(*layout);
        break;
      case WidgetAttrActivateOnFocus:
        if (const auto on = AttrFlag(*attr)) activateOnFocus_ = *on;
        break;
      case WidgetAttrLabelBackColor:
        if (const auto argb = AttrU32(*attr)) normalLabelBack_ = *argb;
        break;
      case WidgetAttrLabelBackColorFocused:
        if (const auto argb = AttrU32(*attr)) focusedLabelBack_ = *argb;
        break;
      case WidgetAttrReportWhenDisabled:
        if (const auto on = AttrFlag(*attr)) reportWhenDisabled_ = *on;
        break;
      case WidgetAttrReportHover:
        if (const auto on = AttrFlag(*attr)) reportHover_ = *on;
        break;
      case WidgetAttrWrapText:
        if (AttrFlag(*attr).value_or(false)) {
          labelView->SetAutoSize(false);
          labelView->SetAutoHeight(true);
        }
        break;
      default: break;
    }
  }
  const size_t focused = LookIndex(LookState::Focused);
  const size_t hover = LookIndex(LookState::Hover);
  const size_t hoverFocused = LookIndex(LookState::HoverFocused);
  images_.hasHover = images_.files[hover] || images_.sources[hover].id != 0;
  images_.hasSelected = false;
  images_.hasFocused = images_.files[focused] || images_.sources[focused].id != 0;
  images_.hasHoverFocused = images_.files[hoverFocused] || images_.sources[hoverFocused].id != 0;
  ApplyLabelFont(*label_, fontSize_, font_);
  uint32_t& normalBack = colors_.back[LookIndex(LookState::Normal)];
  if (normalBack == 0) normalBack = view->GetBackColor();
  if (normalLabelBack_ == 0) normalLabelBack_ = labelView->GetBackColor();
  savedFaceAlpha_ = face->GetAlpha();
  labelView->SetHeight(view->GetHeight());
  labelView->SetWidth(view->GetWidth() - labelView->GetLeft());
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
  CView* view = GetView();
  CView* face = faceView_.Get();
  CView* icon = iconView_.Get();
  CView* labelView = label_->GetView();
  if (!view || !face || !icon || !labelView) return;
  const bool hasIcon = HasIcon();
  if (face->GetAutoSize()) {
    labelView->SetWidth(labelWidth_);
    label_->SetText(text);
    if (!hasIcon) {
      view->SetWidth(labelView->GetWidth());
      return;
    }
    view->SetWidth(icon->GetWidth() + labelView->GetWidth() + kBesideExtra);
  } else {
    const int32_t width = view->GetWidth() - icon->GetWidth() - kBesideGap;
    face->SetWidth(width);
    labelView->SetWidth(width);
    label_->SetText(text);
    if (!hasIcon) {
      view->SetWidth(labelView->GetWidth());
      return;
    }
  }
  face->SetWidth(labelView->GetWidth());
  PlaceBesideIcon();
}

void CButtonWidget::PlaceBesideIcon() {
  CView* view = GetView();
  CView* face = faceView_.Get();
  CView* icon = iconView_.Get();
  CView* labelView = label_->GetView();
  if (iconLayout_ == IconLayout::IconLeft) {
    icon->SetLeft(kBesideEdge);
    face->SetLeft(icon->GetWidth() + kBesideGap);
  } else {
    face->SetLeft(kBesideEdge);
    icon->SetLeft(face->GetWidth() + kBesideGap);
  }
  labelView->SetTop(view->GetHeight() / 2 - labelView->GetHeight() / 2);
  if (icon->GetHeight() < view->GetHeight()) icon->SetTop(view->GetHeight() / 2 - icon->GetHeight() / 2);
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
  CView* view = button.GetView();
  CView* face = button.faceView_.Get();
  CView* icon = button.iconView_.Get();
  CView* labelView = button.label_->GetView();
  if (!view || !face || !icon || !labelView) return;
  const bool beside = button.iconLayout_ == IconLayout::IconLeft || button.iconLayout_ == IconLayout::IconRight;
  if (beside) {
    if (!face->GetAutoSize()) return;
    labelView->SetWidth(button.labelWidth_);
    button.label_->SetText(text);
    if (!button.HasIcon()) {
      view->SetWidth(labelView->GetWidth());
      return;
    }
    view->SetWidth(icon->GetWidth() + labelView->GetWidth() + kBesideExtra);
    face->SetWidth(labelView->GetWidth());
    button.PlaceBesideIcon();
    return;
  }
  if (face->GetAutoSize()) labelView->SetWidth(button.labelWidth_);
  button.label_->SetText(text);
  if (!face->GetAutoSize()) return;
  face->SetWidth(labelView->GetWidth());
  view->SetWidth(labelView->GetWidth());
}

void CButtonWidget::SetState(ItemState state) {
  CWidgetBase::SetState(state);
  if (state != ItemState::Hidden) ApplyStateLook();
}

CButtonWidget::FaceLook CButtonWidget::CurrentFaceLook() const {
  if (GetState() == ItemState::Disabled || Marked()) return FaceLook::Selected;
  if (Hovered() && Focused()) return FaceLook::HoverFocused;
  if (Hovered()) return FaceLook::Hover;
  if (Focused()) return FaceLook::Focused;
  if (FocusMark()) return FaceLook::FocusMarkOnly;
  return FaceLook::Normal;
}

void CButtonWidget::ApplyStateLook() {
  WidgetApplyStateLook();
  CView* view = GetView();
  CView* face = faceView_.Get();
  CView* icon = iconView_.Get();
  CView* labelView = label_->GetView();
  if (!view || !face || !icon || !labelView) return;
  const FaceLook faceLook = CurrentFaceLook();
  LookState look = LookState::Normal;
  uint32_t textColor = 0;
  bool imageAllowed = true;
  switch (faceLook) {
    case FaceLook::Selected:
      look = LookState::Selected;
      imageAllowed = images_.hasSelected;
      break;
    case FaceLook::HoverFocused:
      look = LookState::HoverFocused;
      imageAllowed = images_.hasHoverFocused;
      break;
    case FaceLook::Hover:
      look = LookState::Hover;
      imageAllowed = images_.hasHover;
      break;
    case FaceLook::Focused:
    case FaceLook::FocusMarkOnly:
      look = LookState::Focused;
      imageAllowed = images_.hasFocused;
      break;
    case FaceLook::Normal: break;
  }
  const size_t index = LookIndex(look);
  textColor = faceLook == FaceLook::FocusMarkOnly ? colors_.focusMarkText : colors_.text[index];

  const bool shown = imageAllowed && ShowFaceImage(*face, images_.files[index], images_.sources[index]);
  if (!shown) {
    uint32_t back = colors_.back[index];
    if (faceLook == FaceLook::FocusMarkOnly) back = (back & kColorBits) | kFocusMarkAlpha << kAlphaShift;
    if (faceLook == FaceLook::Normal) face->SetShowImage(false);
    ApplyBackColor(*view, back, faceLook == FaceLook::Normal);
  }
  ApplyTextColor(*labelView, textColor);
  switch (faceLook) {
    case FaceLook::Selected: break;
    case FaceLook::Hover:
    case FaceLook::Normal: ApplyBackColor(*labelView, normalLabelBack_, true); break;
    default: ApplyBackColor(*labelView, focusedLabelBack_); break;
  }
  if (faceLook != FaceLook::FocusMarkOnly) face->SetAlpha(savedFaceAlpha_);
  if (iconLayout_ != IconLayout::TextOnly && iconLayout_ <= IconLayout::IconAbove)
    ShowIcon(*icon, images_.icons[index]);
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

void CButtonWidget::OnWidthChanged() {
  CWidgetBase::OnWidthChanged();
  if (CView* face = faceView_.Get()) face->SetWidth(InnerView().GetWidth());
}

void CButtonWidget::OnHeightChanged() {
  CWidgetBase::OnHeightChanged();
  if (CView* face = faceView_.Get()) face->SetHeight(InnerView().GetHeight());
}

void CButtonWidget::OnFocusMarkChanged() {
  CWidgetBase::OnFocusMarkChanged();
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
