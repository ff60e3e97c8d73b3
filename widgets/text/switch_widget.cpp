#include "widgets/text/switch_widget.h"

#include "widgets/base/widget_attributes.h"
#include "widgets/text/text_look.h"

namespace {

// Which picture of which look an image attribute gives.
struct ImageAttr {
  int32_t id;
  LookState look;
  bool on;
};
constexpr ImageAttr kFileAttrs[] = {
    {SwitchAttrFileNormalOn, LookState::Normal, true},
    {SwitchAttrFileNormalOff, LookState::Normal, false},
    {SwitchAttrFileSelectedOn, LookState::Selected, true},
    {SwitchAttrFileSelectedOff, LookState::Selected, false},
    {SwitchAttrFileHoverOn, LookState::Hover, true},
    {SwitchAttrFileHoverOff, LookState::Hover, false},
    {SwitchAttrFileFocusedOn, LookState::Focused, true},
    {SwitchAttrFileFocusedOff, LookState::Focused, false},
    {SwitchAttrFileHoverFocusedOn, LookState::HoverFocused, true},
    {SwitchAttrFileHoverFocusedOff, LookState::HoverFocused, false},
};
constexpr ImageAttr kGuidAttrs[] = {
    {SwitchAttrGuidNormalOn, LookState::Normal, true},
    {SwitchAttrGuidNormalOff, LookState::Normal, false},
    {SwitchAttrGuidSelectedOn, LookState::Selected, true},
    {SwitchAttrGuidSelectedOff, LookState::Selected, false},
    {SwitchAttrGuidHoverOn, LookState::Hover, true},
    {SwitchAttrGuidHoverOff, LookState::Hover, false},
    {SwitchAttrGuidHoverFocusedOn, LookState::HoverFocused, true},
    {SwitchAttrGuidHoverFocusedOff, LookState::HoverFocused, false},
    {SwitchAttrGuidFocusedOn, LookState::Focused, true},
    {SwitchAttrGuidFocusedOff, LookState::Focused, false},
};
constexpr ImageAttr kIdAttrs[] = {
    {SwitchAttrIdNormalOn, LookState::Normal, true},
    {SwitchAttrIdNormalOff, LookState::Normal, false},
    {SwitchAttrIdSelectedOn, LookState::Selected, true},
    {SwitchAttrIdSelectedOff, LookState::Selected, false},
    {SwitchAttrIdHoverFocusedOn, LookState::HoverFocused, true},
    {SwitchAttrIdHoverFocusedOff, LookState::HoverFocused, false},
    {SwitchAttrIdHoverOn, LookState::Hover, true},
    {SwitchAttrIdHoverOff, LookState::Hover, false},
    {SwitchAttrIdFocusedOn, LookState::Focused, true},
    {SwitchAttrIdFocusedOff, LookState::Focused, false},
};

const ImageAttr* Find(std::span<const ImageAttr> table, int32_t id) {
  for (const ImageAttr& entry : table)
    if (entry.id == id) return &entry;
  return nullptr;
}

SwitchLabels LabelsOf(uint8_t value) {
  if (value == Raw(SwitchLabels::None)) return SwitchLabels::None;
  return value == Raw(SwitchLabels::OnOff) ? SwitchLabels::OnOff : SwitchLabels::PwmDc;
}

}  // namespace

CSwitchWidget::CSwitchWidget(CView& parent) : CWidgetBase(parent) {
  CView& face = CView::Create(InnerView());
  faceView_ = &face;
  leftLabel_ = Ref<CTextLabel>(&CTextLabel::Create(face));
  rightLabel_ = Ref<CTextLabel>(&CTextLabel::Create(face));
  for (CTextLabel* label : {leftLabel_.Get(), rightLabel_.Get()}) {
    label->fontSize = ScaledFontSize(kDesignFontSize);
    CView& labelView = *label->GetView();
    labelView.SetTextColor(kLabelTextColor);
    labelView.SetAutoSize(true);
    labelView.SetAutoHeight(true);
  }
  InnerView().SetHorizontalMargin(0);
  InnerView().SetVerticalMargin(0);
  InnerView().SetPosition(0, 0);
}

bool CSwitchWidget::ApplySwitchAttribute(const NodeAttr& attr) {
  if (attr.id == SwitchAttrLabelMode) {
    if (const auto mode = AttrByte(attr)) labelMode_ = LabelsOf(*mode);
    return true;
  }
  if (const ImageAttr* file = Find(kFileAttrs, attr.id)) {
    if (const auto guid = AttrGuid(attr)) (file->on ? Row(file->look).onFile : Row(file->look).offFile) = guid;
    return true;
  }
  if (const ImageAttr* source = Find(kGuidAttrs, attr.id)) {
    if (const auto guid = AttrGuid(attr)) (source->on ? Row(source->look).on : Row(source->look).off).source = *guid;
    return true;
  }
  if (const ImageAttr* image = Find(kIdAttrs, attr.id)) {
    if (const auto id = AttrU16(attr)) (image->on ? Row(image->look).on : Row(image->look).off).id = *id;
    return true;
  }
  return false;
}

void CSwitchWidget::ApplyAttributes(const NodeAttr& first) {
  WidgetApplyAttributes(&first);
  for (const NodeAttr* attr = &first; attr; attr = attr->next.get()) ApplySwitchAttribute(*attr);
  const ImageRow& hover = Row(LookState::Hover);
  const ImageRow& selected = Row(LookState::Selected);
  images_.hasHover = (hover.onFile || hover.on.id != 0) && (hover.offFile || hover.off.id != 0);
  images_.hasSelected = (selected.onFile || selected.on.id != 0) && (selected.offFile || selected.off.id != 0);
  CView* left = leftLabel_->GetView();
  CView* right = rightLabel_->GetView();
  if (!left || !right) return;
  if (labelMode_ == SwitchLabels::None) {
    left->SetVisible(false);
    right->SetVisible(false);
    return;
  }
  FillTexts(false);
  ApplyStateLook();
  OnLeftChanged();
  OnTopChanged();
  OnWidthChanged();
  OnHeightChanged();
}

void CSwitchWidget::FillTexts(bool capitals) {
  const bool pwm = labelMode_ == SwitchLabels::PwmDc;
  if (!leftText_) leftText_ = pwm ? u"PWM" : capitals ? u"ON" : u"On";
  if (!rightText_) rightText_ = pwm ? u"DC" : capitals ? u"OFF" : u"Off";
  leftLabel_->SetText(*leftText_);
  rightLabel_->SetText(*rightText_);
}

void CSwitchWidget::SetValueText(std::span<const uint8_t> bytes) {
  CWidgetBase::SetValueText(bytes);
  if (!bytes.empty()) on_ = bytes[0] != 0;
  if (labelMode_ == SwitchLabels::None) return;
  // The picture follows with the look that the tree's state update applies after every value.
  FillTexts(true);
}

void CSwitchWidget::SetState(ItemState state) {
  CWidgetBase::SetState(state);
  if (CView* face = faceView_.Get()) face->SetVisible(state != ItemState::Hidden);
  if (state != ItemState::Hidden) ApplyStateLook();
}

bool CSwitchWidget::ShowRow(const ImageRow& row) {
  CView* face = faceView_.Get();
  if (row.onFile && row.offFile) return ShowFaceImage(*face, on_ ? row.onFile : row.offFile, {});
  return ShowFaceImage(*face, std::nullopt, on_ ? row.on : row.off);
}

void CSwitchWidget::ShowNormalRow() {
  // The normal look falls back from the value's own picture to the other one's file.
  const ImageRow& row = Row(LookState::Normal);
  const std::optional<Guid>& file = on_ ? (row.onFile ? row.onFile : row.offFile) : row.offFile;
  ShowFaceImage(*faceView_.Get(), file, on_ ? row.on : row.off);
}

void CSwitchWidget::ApplyStateLook() {
  if (!faceView_.Get()) return;
  const LookState look = CurrentLookMarked();
  const ImageRow& row = Row(look);
  bool shown = false;
  switch (look) {
    case LookState::Selected: shown = images_.hasSelected && ShowRow(row); break;
    case LookState::HoverFocused:
      shown = ((row.onFile && row.offFile) || (row.on.id != 0 && row.off.id != 0)) && ShowRow(row);
      if (!shown) shown = ShowRow(Row(LookState::Focused));
      break;
    case LookState::Hover: shown = images_.hasHover && ShowRow(row); break;
    case LookState::Focused: shown = ShowRow(row); break;
    case LookState::Normal: break;
  }
  // A look without pictures of its own shows the value's normal picture, so that a value handed over while the
  // pointer is on the switch shows at once.
  if (!shown) ShowNormalRow();
  const uint32_t text = colors_.text[LookIndex(look)];
  for (CTextLabel* label : {leftLabel_.Get(), rightLabel_.Get()})
    if (CView* view = label->GetView()) ApplyTextColor(*view, text);
}

void CSwitchWidget::OnClick(const PointerAt& event) {
  if (IgnoresPointer() || !GetView()) return;
  const int32_t half = GetView()->GetWidth() / 2;
  if (on_ ? event.x > half : event.x < half) OnActivate();
}

void CSwitchWidget::OnHover(const PointerAt& event) {
  if (IgnoresPointer() || Hovered()) return;
  CWidgetBase::OnHover(event);
  ApplyStateLook();
  if (CanReport(true)) Report(widget_event::kPointerEntered, EventPayload(0));
}

void CSwitchWidget::OnLeave(const PointerAt& event) {
  if (IgnoresPointer()) return;
  CWidgetBase::OnLeave(event);
  ApplyStateLook();
  if (CanReport(true)) Report(widget_event::kPointerLeft, EventPayload(1));
}

bool CSwitchWidget::OnKey(KeyAction action) {
  if (action != KeyAction::Enter) return CWidgetBase::OnKey(action);
  // A greyed or hidden switch keeps its value: Enter is taken and changes nothing.
  if (!IgnoresPointer()) OnActivate();
  return true;
}

void CSwitchWidget::OnFocus() {
  CWidgetBase::OnFocus();
  ApplyStateLook();
}

void CSwitchWidget::OnBlur() {
  CWidgetBase::OnBlur();
  ApplyStateLook();
}

void CSwitchWidget::OnLeftChanged() {
  CView* face = faceView_.Get();
  CView* left = leftLabel_->GetView();
  CView* right = rightLabel_->GetView();
  if (!face || !left || !right) return;
  face->SetLeft(0);
  if (labelMode_ == SwitchLabels::None) return;
  left->SetLeft(face->GetWidth() / 4 - left->GetWidth() / 2);
  right->SetLeft(face->GetWidth() * 3 / 4 - right->GetWidth() / 2);
}

void CSwitchWidget::OnTopChanged() {
  CView* face = faceView_.Get();
  if (!face) return;
  face->SetTop(0);
  if (labelMode_ == SwitchLabels::None) return;
  for (CTextLabel* label : {leftLabel_.Get(), rightLabel_.Get()})
    if (CView* view = label->GetView()) view->SetTop(face->GetHeight() / 2 - view->GetHeight() / 2);
}

void CSwitchWidget::OnWidthChanged() {
  CWidgetBase::OnWidthChanged();
  CView* face = faceView_.Get();
  if (!face) return;
  face->SetWidth(InnerView().GetWidth());
  if (labelMode_ == SwitchLabels::None) return;
  for (CTextLabel* label : {leftLabel_.Get(), rightLabel_.Get()})
    if (CView* view = label->GetView()) view->SetWidth(face->GetWidth() / 2);
}

void CSwitchWidget::OnHeightChanged() {
  CWidgetBase::OnHeightChanged();
  if (CView* face = faceView_.Get()) face->SetHeight(InnerView().GetHeight());
}

void CSwitchWidget::OnActivate() {
  const uint32_t requested = on_ ? 0 : 1;
  if (CanReport(true)) Report(widget_event::kActivated, EventPayload(requested));
}
