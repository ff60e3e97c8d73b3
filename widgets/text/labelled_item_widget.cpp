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

}  // namespace

CLabelledItemWidget::CLabelledItemWidget(CView& parent) : CFaceWidget(parent) {
  CView& badge = CView::Create(InnerView());
  badgeView_ = &badge;
  badge.SetVisible(false);
}

void CLabelledItemWidget::ApplyItemAttribute(const NodeAttr& attr) {
  if (ApplyFaceAttribute(attr)) return;
  switch (attr.id) {
    case WidgetAttrAutoHeight:
      if (const auto on = AttrFlag(attr)) label_->GetView()->SetAutoHeight(*on);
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
  if (!HasViews() || !badgeView_.Get()) return;
  for (const NodeAttr* attr = &first; attr; attr = attr->next.get()) ApplyItemAttribute(*attr);
  badgeEnabled_ = badgeImageId_ != 0 && badgeHoverImageId_ != 0;
  FinishFaceAttributes();
  CView& labelView = *label_->GetView();
  labelView.SetHeight(GetView()->GetHeight());
  labelView.SetWidth(GetView()->GetWidth());
}

void CLabelledItemWidget::SetValueText(std::span<const uint8_t> bytes) {
  CWidgetBase::SetValueText(bytes);
  if (bytes.empty() || !HasViews() || !badgeView_.Get()) return;
  std::optional<String> text = ValueToText(ValueFormat(), ValueText());
  if (!text) return;
  displayText_ = std::move(*text);
  CView& view = *GetView();
  CView& face = *faceView_.Get();
  CView& labelView = *label_->GetView();
  // The hover-focused icon alone does not count: the row never shows it.
  const auto iconSet = [&](LookState look) { return images_.icons[LookIndex(look)].id != 0; };
  const bool hasIcon = iconSet(LookState::Normal) || iconSet(LookState::Focused) || iconSet(LookState::Hover) ||
                       iconSet(LookState::Selected);
  if (face.GetAutoSize()) {
    labelView.SetWidth(labelWidth_);
    label_->SetText(displayText_);
    if (IconBeside() && hasIcon) {
      PlaceBesideIcon(true);
    } else {
      face.SetWidth(labelView.GetWidth());
      view.SetWidth(labelView.GetWidth());
    }
  } else if (!IconBeside()) {
    label_->SetText(displayText_);
  }
  CView& badge = *badgeView_.Get();
  badge.SetPosition(InnerView().GetWidth() - badge.GetWidth() - kBadgeGap,
                    InnerView().GetHeight() / 2 - badge.GetHeight() / 2);
}

void CLabelledItemWidget::ApplyStateLook() {
  WidgetApplyStateLook();
  if (!HasViews()) return;
  const FaceLook look = CurrentFaceLook(false);
  const LookState state = LookOfFace(look);
  ApplyFaceLook(look, colors_.text[LookIndex(state)], kFocusMarkFaceAlpha);
  // The hover-focused look shows the hover icon.
  const LookState iconLook = state == LookState::HoverFocused ? LookState::Hover : state;
  if (IconBeside()) ShowIcon(*iconView_.Get(), images_.icons[LookIndex(iconLook)]);
  if (look != FaceLook::Selected) ShowBadge(look == FaceLook::HoverFocused || look == FaceLook::Hover);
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

void CLabelledItemWidget::OnActivate() {
  ReportActivation(kRowActivated);
  ApplyStateLook();
}
