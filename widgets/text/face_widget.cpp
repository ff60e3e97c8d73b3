#include "widgets/text/face_widget.h"

#include <algorithm>

#include "widgets/base/widget_attributes.h"

namespace {

// Gaps of the layouts beside an icon: the icon or face from the content's left edge, and between icon and face.
constexpr int32_t kBesideEdge = 2;
constexpr int32_t kBesideGap = 5;
// The width that a face sized to its label adds for the icon's gaps: edge, gap and a margin on the right.
constexpr int32_t kBesideExtra = 9;

ViewAnchor AnchorOf(uint8_t value) { return static_cast<ViewAnchor>(std::min<uint8_t>(value, kLastAlign)); }

}  // namespace

CFaceWidget::CFaceWidget(CView& parent) : CWidgetBase(parent) {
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

bool CFaceWidget::ApplyFaceAttribute(const NodeAttr& attr) {
  CView& face = *faceView_.Get();
  CView& icon = *iconView_.Get();
  CView& labelView = *label_->GetView();
  switch (attr.id) {
    case WidgetAttrHAlign:
      if (const auto align = AttrByte(attr)) labelView.SetHorizontalAnchor(AnchorOf(*align));
      return true;
    case WidgetAttrVAlign:
      if (const auto align = AttrByte(attr)) labelView.SetVerticalAnchor(AnchorOf(*align));
      return true;
    case WidgetAttrAutoSize:
      if (const auto on = AttrFlag(attr)) labelView.SetAutoSize(*on);
      return true;
    case WidgetAttrLabelLeft:
      if (const auto left = AttrI32(attr)) labelView.SetLeft(*left);
      return true;
    case WidgetAttrFaceAutoSize:
      if (const auto on = AttrFlag(attr)) face.SetAutoSize(*on);
      return true;
    case WidgetAttrIconSize:
      if (const auto size = AttrI32(attr)) {
        icon.SetWidth(*size);
        icon.SetHeight(*size);
      }
      return true;
    case WidgetAttrButtonWidth:
      if (const auto width = AttrI32(attr)) {
        GetView()->SetWidth(*width);
        labelWidth_ = *width;
      }
      return true;
    case WidgetAttrIconLayout:
      if (const auto layout = AttrByte(attr)) iconLayout_ = static_cast<IconLayout>(*layout);
      return true;
    case WidgetAttrActivateOnFocus:
      if (const auto on = AttrFlag(attr)) activateOnFocus_ = *on;
      return true;
    case WidgetAttrLabelBackColorFocused:
      if (const auto argb = AttrU32(attr)) focusedLabelBack_ = *argb;
      return true;
    default: return false;
  }
}

void CFaceWidget::FinishFaceAttributes() {
  const auto has = [&](LookState look) {
    const size_t index = LookIndex(look);
    return images_.files[index].has_value() || images_.sources[index].id != 0;
  };
  images_.hasHover = has(LookState::Hover);
  images_.hasSelected = false;
  images_.hasFocused = has(LookState::Focused);
  images_.hasHoverFocused = has(LookState::HoverFocused);
  ApplyLabelFont(*label_, fontSize_, font_);
  uint32_t& normalBack = colors_.back[LookIndex(LookState::Normal)];
  if (normalBack == 0) normalBack = GetView()->GetBackColor();
  if (normalLabelBack_ == 0) normalLabelBack_ = label_->GetView()->GetBackColor();
  savedFaceAlpha_ = faceView_.Get()->GetAlpha();
}

void CFaceWidget::PlaceBesideIcon(bool sizeToLabel) {
  CView& view = *GetView();
  CView& face = *faceView_.Get();
  CView& icon = *iconView_.Get();
  CView& labelView = *label_->GetView();
  if (sizeToLabel) view.SetWidth(icon.GetWidth() + labelView.GetWidth() + kBesideExtra);
  face.SetWidth(labelView.GetWidth());
  if (iconLayout_ == IconLayout::IconLeft) {
    icon.SetLeft(kBesideEdge);
    face.SetLeft(icon.GetWidth() + kBesideGap);
  } else {
    face.SetLeft(kBesideEdge);
    icon.SetLeft(face.GetWidth() + kBesideGap);
  }
  labelView.SetTop(view.GetHeight() / 2 - labelView.GetHeight() / 2);
  if (icon.GetHeight() < view.GetHeight()) icon.SetTop(view.GetHeight() / 2 - icon.GetHeight() / 2);
}

FaceLook CFaceWidget::CurrentFaceLook(bool markedIsSelected) const {
  if (GetState() == ItemState::Disabled || (markedIsSelected && Marked())) return FaceLook::Selected;
  if (Hovered() && Focused()) return FaceLook::HoverFocused;
  if (Hovered()) return FaceLook::Hover;
  if (Focused()) return FaceLook::Focused;
  if (FocusMark()) return FaceLook::FocusMarkOnly;
  return FaceLook::Normal;
}

bool CFaceWidget::MayShowImage(LookState look) const {
  switch (look) {
    case LookState::Selected: return images_.hasSelected;
    case LookState::HoverFocused: return images_.hasHoverFocused;
    case LookState::Hover: return images_.hasHover;
    case LookState::Focused: return images_.hasFocused;
    case LookState::Normal: break;
  }
  return true;
}

void CFaceWidget::ApplyFaceLook(FaceLook faceLook, uint32_t textColor, std::optional<uint8_t> focusMarkAlpha) {
  CView& face = *faceView_.Get();
  CView& labelView = *label_->GetView();
  const LookState look = LookOfFace(faceLook);
  const size_t index = LookIndex(look);
  ApplyFace(*GetView(), face, faceLook, MayShowImage(look), images_.files[index], images_.sources[index],
            colors_.back[index]);
  ApplyTextColor(labelView, textColor);
  switch (faceLook) {
    case FaceLook::Selected: break;
    case FaceLook::Hover:
    case FaceLook::Normal: ApplyBackColor(labelView, normalLabelBack_, true); break;
    default: ApplyBackColor(labelView, focusedLabelBack_); break;
  }
  if (faceLook != FaceLook::FocusMarkOnly)
    face.SetAlpha(savedFaceAlpha_);
  else if (focusMarkAlpha)
    face.SetAlpha(*focusMarkAlpha);
}

void CFaceWidget::SetState(ItemState state) {
  CWidgetBase::SetState(state);
  if (state != ItemState::Hidden) ApplyStateLook();
}

void CFaceWidget::OnWidthChanged() {
  CWidgetBase::OnWidthChanged();
  if (CView* face = faceView_.Get()) face->SetWidth(InnerView().GetWidth());
}

void CFaceWidget::OnHeightChanged() {
  CWidgetBase::OnHeightChanged();
  if (CView* face = faceView_.Get()) face->SetHeight(InnerView().GetHeight());
}

void CFaceWidget::OnFocusMarkChanged() {
  CWidgetBase::OnFocusMarkChanged();
  ApplyStateLook();
}
