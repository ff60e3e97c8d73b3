#include "widgets/text/labelled_item_widget.h"

#include <algorithm>

#include "widgets/base/widget_attributes.h"
#include "widgets/text/value_format.h"

namespace {

// The badge zone's edges against the content's right end and vertical middle, and the action zone's width.
constexpr int32_t kBadgeZoneLeft = 15;
constexpr int32_t kBadgeZoneRight = 5;
constexpr int32_t kBadgeZoneAbove = 5;
constexpr int32_t kBadgeZoneBelow = 10;
constexpr int32_t kActionZoneWidth = 23;
// The badge's gap from the right end.
constexpr int32_t kBadgeGap = 5;
constexpr int32_t kBesideEdge = 2;
constexpr int32_t kBesideGap = 5;
constexpr int32_t kBesideExtra = 9;

ViewAnchor AnchorOf(uint8_t value) { return static_cast<ViewAnchor>(std::min<uint8_t>(value, kLastAlign)); }

}  // namespace

CLabelledItemWidget::CLabelledItemWidget(CView& parent) : CWidgetBase(parent) {
  iconView_ = &CView::Create(InnerView());
  CView& face = CView::Create(InnerView());
  faceView_ = &face;
  CView& badge = CView::Create(InnerView());
  badgeView_ = &badge;
  badge.SetVisible(false);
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

void CLabelledItemWidget::ApplyItemAttribute(const NodeAttr& attr) {
  CView& view = *GetView();
  CView& face = *faceView_.Get();
  CView& icon = *iconView_.Get();
  CView& labelView = *label_->GetView();
  switch (attr.id) {
    case WidgetAttrHAlign:
      if (const auto align = AttrByte(attr)) labelView.SetHorizontalAnchor(AnchorOf(*align));
      break;
    case WidgetAttrVAlign:
      if (const auto align = AttrByte(attr)) labelView.SetVerticalAnchor(AnchorOf(*align));
      break;
    case WidgetAttrAutoHeight:
      if (const auto on = AttrFlag(attr)) labelView.SetAutoHeight(*on);
      break;
    case WidgetAttrAutoSize:
      if (const auto on = AttrFlag(attr)) labelView.SetAutoSize(*on);
      break;
    case WidgetAttrLabelLeft:
      if (const auto left = AttrI32(attr)) labelView.SetLeft(*left);
      break;
    case WidgetAttrFaceAutoSize:
      if (const auto on = AttrFlag(attr)) face.SetAutoSize(*on);
      break;
    case WidgetAttrIconSize:
      if (const auto size = AttrI32(attr)) {
        icon.SetWidth(*size);
        icon.SetHeight(*size);
      }
      break;
    case WidgetAttrButtonWidth:
      if (const auto width = AttrI32(attr)) {
        view.SetWidth(*width);
        labelWidth_ = *width;
      }
      break;
    case WidgetAttrIconLayout:
      if (const auto layout = AttrByte(attr)) iconLayout_ = static_cast<IconLayout>(*layout);
      break;
    case WidgetAttrActivateOnFocus:
      if (const auto on = AttrFlag(attr)) activateOnFocus_ = *on;
      break;
    case WidgetAttrLabelBackColorFocused:
      if (const auto argb = AttrU32(attr)) focusedLabelBack_ = *argb;
      break;
    case WidgetAttrBadgeImage:
      if (const auto id = AttrU16(attr)) badgeImageId_ = *id;
      break;
    case WidgetAttrBadgeImageHover:
      if (const auto id = AttrU16(attr)) {
        badgeHoverImageId_ = *id;
        badgeView_.Get()->SetWidth(kBadgeSide);
        badgeView_.Get()->SetHeight(kBadgeSide);
      }
      break;
    default: break;
  }
}

void CLabelledItemWidget::ApplyAttributes(const NodeAttr& first) {
  WidgetApplyAttributes(&first);
  CView* view = GetView();
  CView* face = faceView_.Get();
  CView* labelView = label_->GetView();
  if (!view || !face || !iconView_.Get() || !badgeView_.Get() || !labelView) return;
  for (const NodeAttr* attr = &first; attr; attr = attr->next.get()) ApplyItemAttribute(*attr);
  badgeEnabled_ = badgeImageId_ != 0 && badgeHoverImageId_ != 0;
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
  labelView->SetWidth(view->GetWidth());
}

void CLabelledItemWidget::SetValueText(std::span<const uint8_t> bytes) {
  CWidgetBase::SetValueText(bytes);
  if (bytes.empty()) return;
  std::optional<String> text = ValueToText(ValueFormat(), ValueText());
  if (!text) return;
  displayText_ = std::move(*text);
  CView* view = GetView();
  CView* face = faceView_.Get();
  CView* icon = iconView_.Get();
  CView* badge = badgeView_.Get();
  CView* labelView = label_->GetView();
  if (!view || !face || !icon || !badge || !labelView) return;
  const auto iconSet = [&](LookState look) { return images_.icons[LookIndex(look)].id != 0; };
  const bool hasIcon = iconSet(LookState::Normal) || iconSet(LookState::Focused) || iconSet(LookState::Hover) ||
                       iconSet(LookState::Selected);
  const bool beside = iconLayout_ == IconLayout::IconLeft || iconLayout_ == IconLayout::IconRight;
  if (face->GetAutoSize()) {
    labelView->SetWidth(labelWidth_);
    label_->SetText(displayText_);
    if (beside && hasIcon) {
      view->SetWidth(icon->GetWidth() + labelView->GetWidth() + kBesideExtra);
      face->SetWidth(labelView->GetWidth());
      if (iconLayout_ == IconLayout::IconLeft) {
        icon->SetLeft(kBesideEdge);
        face->SetLeft(icon->GetWidth() + kBesideGap);
      } else {
        face->SetLeft(kBesideEdge);
        icon->SetLeft(face->GetWidth() + kBesideGap);
      }
      labelView->SetTop(view->GetHeight() / 2 - labelView->GetHeight() / 2);
      if (icon->GetHeight() < view->GetHeight()) icon->SetTop(view->GetHeight() / 2 - icon->GetHeight() / 2);
    } else {
      face->SetWidth(labelView->GetWidth());
      view->SetWidth(labelView->GetWidth());
    }
  } else if (!beside) {
    label_->SetText(displayText_);
  }
  const int32_t contentWidth = InnerView().GetWidth();
  const int32_t contentHeight = InnerView().GetHeight();
  badge->SetPosition(contentWidth - badge->GetWidth() - kBadgeGap, contentHeight / 2 - badge->GetHeight() / 2);
}

void CLabelledItemWidget::SetState(ItemState state) {
  CWidgetBase::SetState(state);
  if (state != ItemState::Hidden) ApplyStateLook();
}

FaceLook CLabelledItemWidget::CurrentFaceLook() const {
  if (GetState() == ItemState::Disabled) return FaceLook::Selected;
  if (Hovered() && Focused()) return FaceLook::HoverFocused;
  if (Hovered()) return FaceLook::Hover;
  if (Focused()) return FaceLook::Focused;
  if (FocusMark()) return FaceLook::FocusMarkOnly;
  return FaceLook::Normal;
}

void CLabelledItemWidget::ApplyStateLook() {
  WidgetApplyStateLook();
  CView* view = GetView();
  CView* face = faceView_.Get();
  CView* icon = iconView_.Get();
  CView* labelView = label_->GetView();
  if (!view || !face || !icon || !labelView || !badgeView_.Get()) return;
  const FaceLook faceLook = CurrentFaceLook();
  const LookState look = LookOfFace(faceLook);
  const size_t index = LookIndex(look);
  bool imageAllowed = true;
  switch (look) {
    case LookState::Selected: imageAllowed = images_.hasSelected; break;
    case LookState::HoverFocused: imageAllowed = images_.hasHoverFocused; break;
    case LookState::Hover: imageAllowed = images_.hasHover; break;
    case LookState::Focused: imageAllowed = images_.hasFocused; break;
    case LookState::Normal: break;
  }
  ApplyFace(*view, *face, faceLook, imageAllowed, images_.files[index], images_.sources[index], colors_.back[index]);
  ApplyTextColor(*labelView, colors_.text[index]);
  switch (faceLook) {
    case FaceLook::Selected: break;
    case FaceLook::Hover:
    case FaceLook::Normal: ApplyBackColor(*labelView, normalLabelBack_, true); break;
    default: ApplyBackColor(*labelView, focusedLabelBack_); break;
  }
  face->SetAlpha(faceLook == FaceLook::FocusMarkOnly ? kFocusMarkFaceAlpha : savedFaceAlpha_);
  // The hover-focused look shows the hover icon.
  const LookState iconLook = look == LookState::HoverFocused ? LookState::Hover : look;
  if (iconLayout_ == IconLayout::IconLeft || iconLayout_ == IconLayout::IconRight)
    ShowIcon(*icon, images_.icons[LookIndex(iconLook)]);
  if (faceLook != FaceLook::Selected) ShowBadge(faceLook == FaceLook::HoverFocused || faceLook == FaceLook::Hover);
}

void CLabelledItemWidget::ShowBadge(bool shown) {
  CView* badge = badgeView_.Get();
  if (!badge || !badgeEnabled_) return;
  badge->SetVisible(shown);
  if (!shown) return;
  const Guid& source = images_.icons[LookIndex(LookState::Hover)].source;
  badge->SetShowImage(true);
  badge->SetImageById(source, overBadge_ ? badgeHoverImageId_ : badgeImageId_);
}

bool CLabelledItemWidget::InBadgeZone(const PointerAt& event) const {
  const int32_t width = InnerView().GetWidth();
  const int32_t middle = InnerView().GetHeight() / 2;
  return width - kBadgeZoneLeft < event.x && event.x <= width - kBadgeZoneRight && middle - kBadgeZoneAbove < event.y &&
         event.y <= middle + kBadgeZoneBelow;
}

bool CLabelledItemWidget::InActionZone(const PointerAt& event) const {
  const int32_t width = InnerView().GetWidth();
  return width - kActionZoneWidth < event.x && event.x <= width && 0 < event.y && event.y <= InnerView().GetHeight();
}

void CLabelledItemWidget::ReportActivation(uint32_t what) {
  if (CanReport(true)) Report(widget_event::kActivated, EventPayload(what));
}

void CLabelledItemWidget::OnClick(const PointerAt& event) {
  if (IgnoresPointer() || !InActionZone(event)) return;
  ReportActivation(kActionActivated);
}

void CLabelledItemWidget::OnMiddleButton(const PointerAt& event) {
  if (IgnoresPointer()) return;
  if (!InActionZone(event)) ReportActivation(kRowActivated);
  ApplyStateLook();
}

void CLabelledItemWidget::OnHover(const PointerAt& event) {
  if (IgnoresPointer()) return;
  const bool over = InBadgeZone(event);
  const bool crossed = over != overBadge_;
  overBadge_ = over;
  if (!crossed && Hovered()) return;
  CWidgetBase::OnHover(event);
  ApplyStateLook();
  if (CView* parent = GetView()->GetParent()) parent->OnHover(event);
}

void CLabelledItemWidget::OnLeave(const PointerAt& event) {
  if (IgnoresPointer()) return;
  CWidgetBase::OnLeave(event);
  overBadge_ = false;
  ApplyStateLook();
  if (CView* parent = GetView()->GetParent()) parent->OnLeave(event);
}

bool CLabelledItemWidget::OnKey(KeyAction action) {
  // Enter belongs to the row: it is taken and does nothing, so that the list does not act on it either.
  if (action == KeyAction::Enter) return true;
  switch (GetLastKeyScan()) {
    case ScanCode::F4: ReportActivation(kRowActivated); return true;
    case ScanCode::Delete: ReportActivation(kActionActivated); return true;
    default: return CWidgetBase::OnKey(action);
  }
}

void CLabelledItemWidget::OnFocus() {
  CWidgetBase::OnFocus();
  ApplyStateLook();
}

void CLabelledItemWidget::OnBlur() {
  CWidgetBase::OnBlur();
  overBadge_ = false;
  ApplyStateLook();
}

void CLabelledItemWidget::OnWidthChanged() {
  CWidgetBase::OnWidthChanged();
  if (CView* face = faceView_.Get()) face->SetWidth(InnerView().GetWidth());
}

void CLabelledItemWidget::OnHeightChanged() {
  CWidgetBase::OnHeightChanged();
  if (CView* face = faceView_.Get()) face->SetHeight(InnerView().GetHeight());
}

void CLabelledItemWidget::OnFocusMarkChanged() {
  CWidgetBase::OnFocusMarkChanged();
  ApplyStateLook();
}

void CLabelledItemWidget::OnActivate() {
  ReportActivation(kRowActivated);
  ApplyStateLook();
}
