#include "widgets/editors/date_time_widget.h"

#include <algorithm>
#include <cstring>

#include "gui/app/application.h"
#include "gui/controls/root_control.h"
#include "gui/nodes/widget_events.h"
#include "gui/time/update_queue.h"
#include "widgets/base/widget_attributes.h"
#include "widgets/text/value_format.h"

namespace {

// The picker's own attribute ids.
enum : int32_t {
  kAttrUpImage = 519,
  kAttrUpHoverImage = 521,
  kAttrUpFocusImage = 522,
  kAttrDownImage = 523,
  kAttrDownHoverImage = 525,
  kAttrDownFocusImage = 526,
  kAttrFieldWidth = 527,
  kAttrFieldHeight = 528,
  kAttrSetImage = 529,
  kAttrSetHoverImage = 531,
  kAttrSetFocusImage = 532,
  kAttrCancelImage = 533,
  kAttrCancelHoverImage = 535,
  kAttrCancelFocusImage = 536,
};

// The container parameters that place the picker's parts: the flow's start and its gaps.
constexpr size_t kStartXParam = 2;
constexpr size_t kStartYParam = 3;
constexpr size_t kHorizontalGapParam = 4;
constexpr size_t kVerticalGapParam = 5;

constexpr const char16_t* kSetText = u"Set";
constexpr const char16_t* kCancelText = u"Cancel";

// A panel that lays itself out tells the widget, which takes its height.
constexpr ViewEventMask kRelaidoutMask = static_cast<ViewEventMask>(ViewEvent::Relaidout);

int32_t ScaledX(int32_t design) { return static_cast<int32_t>(design * GuiScaleX()); }
int32_t ScaledY(int32_t design) { return static_cast<int32_t>(design * GuiScaleY()); }

CTextLabel& MakeLabel(CView& parent, uint32_t textColor) {
  CTextLabel& label = CTextLabel::Create(parent);
  label.fontSize = ScaledY(CDateTimeWidget::kDesignFontSize);
  label.verticalAlign = LabelVerticalAlign::Centre;
  label.multiLine = false;
  label.wordWrap = false;
  label.GetView()->SetTextColor(textColor);
  return label;
}

}  // namespace

// Hears the picker's buttons: a press goes to the widget, named by the button's item.
class CDateTimeWidget::ButtonSink final : public WidgetEventSink {
 public:
  explicit ButtonSink(CDateTimeWidget& owner) : owner_(owner) {}
  void OnWidgetEvent(GuiItem& item, const WidgetEvent& event) override {
    if (event.code == widget_event::kActivated) owner_.OnButtonItem(item);
  }

 private:
  CDateTimeWidget& owner_;
};

// Takes the panel's new height on the next turn after the panel was laid out again.
class CDateTimeWidget::PanelHeightWatch final : public ViewListener, private UpdateNode {
 public:
  explicit PanelHeightWatch(CDateTimeWidget& widget) : widget_(&widget) {}
  void OnViewEvent() override { Mark(); }

 private:
  void OnUpdate() override {
    if (CDateTimeWidget* widget = widget_.Get()) widget->OnHeightChanged();
  }
  WeakRef<CDateTimeWidget> widget_;
};

namespace {

using Role = CDateTimeWidget::ButtonRole;
// Where each of the twelve image-set attributes goes: the GUID's and the id's attribute, the buttons, the look.
struct SlotRecord {
  int32_t guidId;
  int32_t imageId;
  Role role;
  LookState look;
};
constexpr SlotRecord kImageSlotRecords[] = {
    {565, 582, Role::Up, LookState::Normal},    {567, 584, Role::Up, LookState::Hover},
    {568, 585, Role::Up, LookState::Focused},   {569, 586, Role::Down, LookState::Normal},
    {571, 588, Role::Down, LookState::Hover},   {573, 589, Role::Down, LookState::Focused},
    {574, 590, Role::Set, LookState::Normal},   {576, 592, Role::Set, LookState::Hover},
    {577, 593, Role::Set, LookState::Focused},  {578, 594, Role::Cancel, LookState::Normal},
    {580, 596, Role::Cancel, LookState::Hover}, {581, 597, Role::Cancel, LookState::Focused},
};

// The firmware-file images of the buttons: the attribute, the buttons, the look.
struct FileRecord {
  int32_t id;
  Role role;
  LookState look;
};
constexpr FileRecord kImageFileRecords[] = {
    {kAttrUpImage, Role::Up, LookState::Normal},
    {kAttrUpHoverImage, Role::Up, LookState::Hover},
    {kAttrUpFocusImage, Role::Up, LookState::Focused},
    {kAttrDownImage, Role::Down, LookState::Normal},
    {kAttrDownHoverImage, Role::Down, LookState::Hover},
    {kAttrDownFocusImage, Role::Down, LookState::Focused},
    {kAttrSetImage, Role::Set, LookState::Normal},
    {kAttrSetHoverImage, Role::Set, LookState::Hover},
    {kAttrSetFocusImage, Role::Set, LookState::Focused},
    {kAttrCancelImage, Role::Cancel, LookState::Normal},
    {kAttrCancelHoverImage, Role::Cancel, LookState::Hover},
    {kAttrCancelFocusImage, Role::Cancel, LookState::Focused},
};

// The attributes of the widget's list that "Set" and "Cancel" apply as their own.
bool GoesToButtons(int32_t id) {
  switch (id) {
    case WidgetAttrTextColor:
    case WidgetAttrBackColor:
    case WidgetAttrFont:
    case WidgetAttrFontSize:
    case WidgetAttrTextColorFocused:
    case WidgetAttrTextColorSelected:
    case WidgetAttrTextColorHover: return true;
    default: return false;
  }
}

void SetImage(CButtonWidget& button, LookState look, std::span<const uint8_t> data, uint16_t id) {
  switch (look) {
    case LookState::Hover: button.WidgetSetHoverImage(data, id); break;
    case LookState::Focused: button.WidgetSetFocusImage(data, id); break;
    default: button.WidgetSetNormalImage(data, id); break;
  }
}

}  // namespace

CDateTimeWidget::CDateTimeWidget(CView& parent, PickerKind kind)
    : CValueEditor(parent), kind_(kind), valueLabel_(&MakeLabel(InnerView(), kValueTextColor)) {
  CView& labelView = *valueLabel_->GetView();
  labelView.SetAutoHeight(true);
  labelView.SetWidth(kLabelWidth);
  labelView.SetVisible(true);

  CView& panel = CView::Create(InnerView());
  panel_ = &panel;
  panelLayout_ = MakeRef<FlowLayout>();
  panel.SetLayoutObject(panelLayout_);
  panel.SetVisible(false);

  buttonSink_ = std::make_unique<ButtonSink>(*this);
  for (size_t field = 0; field < PickedTime::kFieldCount; ++field) upButtons_[field] = MakeButton(panel, field);
  for (size_t field = 0; field < PickedTime::kFieldCount; ++field) {
    CTextLabel& label = MakeLabel(panel, kFieldTextColor);
    label.GetView()->SetHeight(0);
    label.GetView()->SetWidth(0);
    fieldLabels_[field] = Ref<CTextLabel>(&label);
  }
  for (size_t field = 0; field < PickedTime::kFieldCount; ++field)
    downButtons_[field] = MakeButton(panel, PickedTime::kFieldCount + field);
  setButton_ = MakeButton(panel, kSetItem);
  cancelButton_ = MakeButton(panel, kCancelItem);
  setButton_->GetView()->SetPointerEnabled(true);
  cancelButton_->GetView()->SetPointerEnabled(true);
}

CDateTimeWidget::~CDateTimeWidget() {
  if (heightWatch_)
    if (CView* panel = panel_.Get()) panel->RemoveListener(*heightWatch_);
  // The buttons may outlive the widget in the view tree for a moment: they report to nobody from here on.
  for (auto* buttons : {&upButtons_, &downButtons_})
    for (const Ref<CButtonWidget>& button : *buttons) button->SetEventSink(nullptr);
  setButton_->SetEventSink(nullptr);
  cancelButton_->SetEventSink(nullptr);
}

void CDateTimeWidget::SizePickerButtons() {
  // The buttons' pictures stretch to their views, which take their size from the number fields: a step button
  // as wide as its field and a strip high, so that each stands over or under its number; "Set" and "Cancel" a field
  // high and half as wide again, two to a row under the three fields.
  const CView& field = *fieldLabels_[0]->GetView();
  if (field.GetWidth() <= 0 || field.GetHeight() <= 0) return;
  const int32_t stepHeight = ScaledY(kStepButtonHeight);
  for (auto* buttons : {&upButtons_, &downButtons_})
    for (const Ref<CButtonWidget>& button : *buttons) {
      button->GetView()->SetWidth(field.GetWidth());
      button->GetView()->SetHeight(stepHeight);
    }
  for (const Ref<CButtonWidget>& button : {setButton_, cancelButton_}) {
    button->GetView()->SetWidth(field.GetWidth() * kChoiceButtonWidthRatio / kChoiceButtonWidthPer);
    button->GetView()->SetHeight(field.GetHeight());
  }
}

Ref<CButtonWidget> CDateTimeWidget::MakeButton(CView& panel, size_t item) {
  Ref<CButtonWidget> button = MakeRef<CButtonWidget>(panel);
  button->SetItemId(&buttonItems_[item]);
  button->SetEventSink(buttonSink_.get());
  return button;
}

void CDateTimeWidget::OnButtonItem(const GuiItem& item) {
  const auto at = static_cast<size_t>(&item - buttonItems_.data());
  if (at < PickedTime::kFieldCount) return OnPickerButton(ButtonRole::Up, at);
  if (at < kSetItem) return OnPickerButton(ButtonRole::Down, at - PickedTime::kFieldCount);
  if (at == kSetItem) return OnPickerButton(ButtonRole::Set, 0);
  if (at == kCancelItem) return OnPickerButton(ButtonRole::Cancel, 0);
}

CButtonWidget& CDateTimeWidget::StepButton(ButtonRole role, size_t field) const {
  return role == ButtonRole::Up ? *upButtons_[field] : *downButtons_[field];
}
CButtonWidget& CDateTimeWidget::SetButton() const { return *setButton_; }
CButtonWidget& CDateTimeWidget::CancelButton() const { return *cancelButton_; }

// ---- The value.

void CDateTimeWidget::SetValueText(std::span<const uint8_t> bytes) {
  CValueEditor::SetValueText(bytes);
  if (!bytes.empty()) {
    valueText_ = ValueToText(ValueFormat(), bytes).value_or(String());
    if (!valueText_.empty()) valueLabel_->SetText(valueText_);
  }
  CView& view = *GetView();
  const CView& label = *valueLabel_->GetView();
  if (label.GetAutoHeight()) view.SetHeight(valueText_.empty() ? 0 : label.GetHeight() + 2 * ContentTop());
  if (label.GetAutoWidth()) view.SetWidth(valueText_.empty() ? 0 : label.GetWidth() + 2 * ContentLeft());
  CentreLabel(*valueLabel_);
}

void CDateTimeWidget::SetState(ItemState state) {
  CWidgetBase::SetState(state);
  if (state == ItemState::Hidden) return;
  GetView()->SetVisible(true);
  ApplyStateLook();
}

void CDateTimeWidget::ApplyStateLook() {
  if (open_) return;
  // The field's frame shows the look as every field's does; the text follows it below.
  WidgetApplyStateLook();
  const auto text = [&](LookState look) { return colors_.text[LookIndex(look)]; };
  uint32_t colour = text(LookState::Normal);
  if (GetState() == ItemState::Disabled && text(LookState::Selected) != 0)
    colour = text(LookState::Selected);
  else if (Hovered() && text(LookState::Hover) != 0)
    colour = text(LookState::Hover);
  else if (Focused() && text(LookState::Focused) != 0)
    colour = text(LookState::Focused);
  if (colour == 0) return;
  if (CView* label = valueLabel_->GetView(); label && label->GetTextColor() != colour) label->SetTextColor(colour);
  for (const Ref<CTextLabel>& field : fieldLabels_)
    if (CView* view = field->GetView(); view && view->GetTextColor() != colour) view->SetTextColor(colour);
}

// ---- Opening and closing.

void CDateTimeWidget::ReportPicker(uint64_t tick) { Report(WidgetEventCode::Tick, TickValue{tick}); }

std::array<CView*, PickedTime::kFieldCount + 2> CDateTimeWidget::FocusGroup() const {
  return {FieldView(PickedTime::kFirst), FieldView(PickedTime::kSecond), FieldView(PickedTime::kThird),
          setButton_->GetView(), cancelButton_->GetView()};
}

// The open picker's panel lies inside the field's insets, which the frame keeps around it.
int32_t CDateTimeWidget::PanelFrameHeight(const CView& panel) const { return panel.GetHeight() + 2 * ContentTop(); }

void CDateTimeWidget::Open() {
  ApplyStateLook();
  open_ = true;
  ReportPicker(kTickRefreshOff);
  valueLabel_->GetView()->SetVisible(false);
  OnHeightChanged();
  if (CView* panel = panel_.Get()) GetView()->SetHeight(PanelFrameHeight(*panel));
  ShowPicker();
}

void CDateTimeWidget::ShowPicker() {
  for (size_t field = 0; field < PickedTime::kFieldCount; ++field) {
    upButtons_[field]->SetState(ItemState::Normal);
    downButtons_[field]->SetState(ItemState::Normal);
  }
  setButton_->SetState(ItemState::Normal);
  cancelButton_->SetState(ItemState::Normal);
  for (const Ref<CTextLabel>& field : fieldLabels_) field->GetView()->SetVisible(true);
  panel_.Get()->SetVisible(true);

  Time time{};
  const std::span<const uint8_t> value = ValueText();
  std::memcpy(&time, value.data(), std::min(value.size(), sizeof(time)));
  picked_.emplace(kind_, time);
  for (size_t field = 0; field < PickedTime::kFieldCount; ++field) ShowField(field);

  const auto labelButton = [](CButtonWidget& button, const char16_t* text, int32_t left) {
    CView& label = *button.Label().GetView();
    label.SetLeft(left);
    label.SetVerticalAnchor(ViewAnchor::Centre);
    label.SetAutoSize(true);
    ButtonWidgetSetText(button, text);
  };
  labelButton(*setButton_, kSetText, kSetLabelLeft);
  labelButton(*cancelButton_, kCancelText, kCancelLabelLeft);

  const auto group = FocusGroup();
  LinkFocusViewsAfter(*GetView(), group);
  for (size_t field = 0; field < PickedTime::kFieldCount; ++field) {
    CView& view = *FieldView(field);
    const bool first = field == PickedTime::kFirst;
    view.SetFrameShadow(first);
    view.SetTextColor(colors_.text[LookIndex(first ? LookState::Focused : LookState::Normal)]);
  }
  GuiAppGet().SetFocus(*FieldView(PickedTime::kFirst));
}

void CDateTimeWidget::HidePicker() {
  for (size_t field = 0; field < PickedTime::kFieldCount; ++field) {
    upButtons_[field]->SetState(ItemState::Hidden);
    downButtons_[field]->SetState(ItemState::Hidden);
  }
  setButton_->SetState(ItemState::Hidden);
  cancelButton_->SetState(ItemState::Hidden);
  for (const Ref<CTextLabel>& field : fieldLabels_) field->GetView()->SetVisible(false);
  if (CView* panel = panel_.Get()) panel->SetVisible(false);
  CView& view = *GetView();
  GuiAppGet().SetFocus(view);
  const auto group = FocusGroup();
  RelinkFocusViews(view, group);
}

void CDateTimeWidget::Close() {
  open_ = false;
  HidePicker();
  valueLabel_->GetView()->SetVisible(true);
  ReportPicker(kTickRefreshOn);
}

void CDateTimeWidget::Set() {
  if (picked_) {
    Time time{};
    std::vector<uint8_t> value(ValueText().begin(), ValueText().end());
    value.resize(std::max(value.size(), sizeof(Time)));
    std::memcpy(&time, value.data(), sizeof(time));
    picked_->WriteInto(time);
    std::memcpy(value.data(), &time, sizeof(time));
    CWidgetBase::SetValueText(value);
    Report(WidgetEventCode::ValueChanged, time);
  }
  Close();
}

void CDateTimeWidget::Cancel() {
  Report(WidgetEventCode::ValueChanged);
  Close();
}

void CDateTimeWidget::OnPickerButton(ButtonRole role, size_t field) {
  if (!open_) return;
  switch (role) {
    case ButtonRole::Up: Step(field, true); return;
    case ButtonRole::Down: Step(field, false); return;
    case ButtonRole::Set: Set(); return;
    case ButtonRole::Cancel: Cancel(); return;
  }
}

void CDateTimeWidget::Step(size_t field, bool up) {
  if (!picked_) return;
  up ? picked_->StepUp(field) : picked_->StepDown(field);
  ShowField(field);
}

void CDateTimeWidget::ShowField(size_t field) {
  if (picked_) fieldLabels_[field]->SetText(picked_->Text(field));
}

// ---- Keys.

std::optional<size_t> CDateTimeWidget::FocusedField(const CView& focused) const {
  for (size_t field = 0; field < PickedTime::kFieldCount; ++field)
    if (FieldView(field) == &focused) return field;
  return std::nullopt;
}

void CDateTimeWidget::MoveFieldFocus(size_t from, size_t to) {
  CView& old = *FieldView(from);
  old.SetFrameShadow(false);
  old.SetTextColor(colors_.text[LookIndex(LookState::Normal)]);
  CView& next = *FieldView(to);
  next.SetFrameShadow(true);
  next.SetTextColor(colors_.text[LookIndex(LookState::Focused)]);
  GuiAppGet().SetFocus(next);
}

bool CDateTimeWidget::SwapButtonFocus(const CView* focused) {
  CView* set = setButton_->GetView();
  CView* cancel = cancelButton_->GetView();
  if (!focused || (focused != set && focused != cancel)) return false;
  GuiAppGet().SetFocus(focused == set ? *cancel : *set);
  return true;
}

void CDateTimeWidget::OnNotify(WidgetNotifyCode code) {
  switch (code) {
    case WidgetNotifyCode::KeyLeft:
    case WidgetNotifyCode::KeyRight:
    case WidgetNotifyCode::KeyUp:
    case WidgetNotifyCode::KeyDown:
      if (open_ && SwapButtonFocus(FindFocusable(FocusFind::Focused))) return;
      break;
    default: break;
  }
  CWidgetBase::OnNotify(code);
}

bool CDateTimeWidget::OnKey(KeyAction action) {
  if (!open_) {
    switch (action) {
      case KeyAction::Enter:
        if (Ignored()) return false;
        Open();
        return true;
      case KeyAction::Escape: return false;
      default: return CWidgetBase::OnKey(action);
    }
  }
  CView* focused = FindFocusable(FocusFind::Focused);
  if (!focused) return false;
  const std::optional<size_t> field = FocusedField(*focused);
  switch (action) {
    case KeyAction::Left:
    case KeyAction::Right:
      if (field) {
        const size_t count = PickedTime::kFieldCount;
        MoveFieldFocus(*field, action == KeyAction::Right ? (*field + 1) % count : (*field + count - 1) % count);
      } else {
        SwapButtonFocus(focused);
      }
      return true;
    case KeyAction::Up:
    case KeyAction::Down:
      if (field)
        Step(*field, action == KeyAction::Up);
      else
        SwapButtonFocus(focused);
      return true;
    case KeyAction::Enter: Set(); return true;
    case KeyAction::Escape: Close(); return true;
    default: return false;
  }
}

// ---- Pointer and focus.

void CDateTimeWidget::OnReleasedOver(const PointerAt& event) {
  if (!open_ || Ignored()) return;
  // A release on the widget's own views (its value, the picker and its buttons and fields) keeps the picker open.
  if (event.over && ViewIsWithin(event.over, GetView())) return;
  Close();
}

// ---- Geometry.

void CDateTimeWidget::OnWidthChanged() {
  InnerView().SetWidth(std::max(GetView()->GetWidth() - 2 * ContentLeft(), 0));
  CView& label = *valueLabel_->GetView();
  if (label.GetAutoWidth()) return;
  label.SetWidth(InnerView().GetWidth());
  if (CView* panel = panel_.Get()) panel->SetWidth(InnerView().GetWidth());
}

void CDateTimeWidget::OnHeightChanged() {
  CView* panel = panel_.Get();
  CView& label = *valueLabel_->GetView();
  if (open_ && panel && panel->GetAutoHeight()) {
    const int32_t height = panelLayout_->ContentHeight();
    if (height == appliedPanelHeight_) return;
    appliedPanelHeight_ = height;
    const int32_t shown = height == -1 ? 0 : height;
    InnerView().SetHeight(shown);
    panel->SetHeight(shown);
    GetView()->SetHeight(PanelFrameHeight(*panel));
    return;
  }
  InnerView().SetHeight(std::max(GetView()->GetHeight() - 2 * ContentTop(), 0));
  if (open_ && panel) {
    label.SetHeight(InnerView().GetHeight());
    panel->SetHeight(InnerView().GetHeight());
    return;
  }
  if (!label.GetAutoHeight()) label.SetHeight(InnerView().GetHeight());
  CentreLabel(*valueLabel_);
}

// ---- Attributes.

void CDateTimeWidget::ApplyImage(size_t slot) {
  const WidgetImageRef& image = buttonImages_[slot];
  if (image.id == 0) return;
  const SlotRecord& record = kImageSlotRecords[slot];
  const std::span<const uint8_t> guid(reinterpret_cast<const uint8_t*>(&image.source), sizeof(Guid));
  switch (record.role) {
    case ButtonRole::Up:
    case ButtonRole::Down:
      for (size_t field = 0; field < PickedTime::kFieldCount; ++field)
        SetImage(StepButton(record.role, field), record.look, guid, image.id);
      return;
    case ButtonRole::Set: SetImage(*setButton_, record.look, guid, image.id); return;
    case ButtonRole::Cancel: SetImage(*cancelButton_, record.look, guid, image.id); return;
  }
}

void CDateTimeWidget::ApplyButtonAttributes(const NodeAttr& first) {
  buttonAttributes_.reset();
  for (const NodeAttr* attr = &first; attr; attr = attr->next.get())
    if (GoesToButtons(attr->id)) NodeAttrAppend(buttonAttributes_, attr->id, attr->data);
  if (!buttonAttributes_) return;
  for (CButtonWidget* button :
       {static_cast<CButtonWidget*>(setButton_.Get()), static_cast<CButtonWidget*>(cancelButton_.Get())}) {
    button->ApplyAttributes(*buttonAttributes_);
    CTextLabel& label = button->Label();
    if (const NodeAttr* colour = NodeAttrFind(buttonAttributes_.get(), WidgetAttrTextColor))
      label.GetView()->SetTextColor(colour->U32());
    if (const NodeAttr* font = NodeAttrFind(buttonAttributes_.get(), WidgetAttrFont))
      if (const std::optional<Guid> guid = GuidFromBytes(font->data)) label.font = *guid;
    if (const NodeAttr* size = NodeAttrFind(buttonAttributes_.get(), WidgetAttrFontSize); size && size->U32() != 0) {
      label.fontSize = static_cast<int32_t>(size->U32());
      label.GetView()->Invalidate();
    }
  }
}

void CDateTimeWidget::ApplyAttributes(const NodeAttr& first) {
  CWidgetBase::ApplyAttributes(first);
  ApplyButtonAttributes(first);
  CView& labelView = *valueLabel_->GetView();
  for (const NodeAttr* attr = &first; attr; attr = attr->next.get()) {
    const int32_t id = attr->id;
    for (const FileRecord& file : kImageFileRecords) {
      if (file.id != id) continue;
      if (file.role == ButtonRole::Up || file.role == ButtonRole::Down) {
        for (size_t field = 0; field < PickedTime::kFieldCount; ++field)
          SetImage(StepButton(file.role, field), file.look, attr->data, 0);
      } else {
        SetImage(file.role == ButtonRole::Set ? *setButton_ : *cancelButton_, file.look, attr->data, 0);
      }
    }
    for (size_t slot = 0; slot < kImageSlots; ++slot) {
      const SlotRecord& record = kImageSlotRecords[slot];
      if (id == record.guidId) {
        if (const std::optional<Guid> guid = AttrGuid(*attr)) buttonImages_[slot].source = *guid;
        ApplyImage(slot);
      } else if (id == record.imageId) {
        if (const std::optional<uint16_t> image = AttrU16(*attr)) buttonImages_[slot].id = *image;
        ApplyImage(slot);
      }
    }
    switch (id) {
      case EditorAttrLabelVAlign:
        if (const std::optional<LabelVerticalAlign> align = EditorLabelVerticalAlign(*attr)) {
          valueLabel_->verticalAlign = *align;
          labelView.Invalidate();
        }
        break;
      case EditorAttrLabelLeft:
        if (const std::optional<int32_t> left = AttrI32(*attr)) labelView.SetLeft(*left);
        break;
      case EditorAttrLabelRightMargin:
        if (const std::optional<int32_t> margin = AttrI32(*attr)) valueLabel_->rightReduction = *margin;
        break;
      case kAttrFieldWidth:
        if (const std::optional<int32_t> width = AttrI32(*attr))
          for (const Ref<CTextLabel>& field : fieldLabels_) field->GetView()->SetWidth(*width);
        break;
      case kAttrFieldHeight:
        if (const std::optional<int32_t> height = AttrI32(*attr))
          for (const Ref<CTextLabel>& field : fieldLabels_) field->GetView()->SetHeight(*height);
        break;
      default: break;
    }
  }

  SizePickerButtons();
  if (font_) valueLabel_->font = font_;
  if (fontSize_ != 0) valueLabel_->fontSize = static_cast<int32_t>(fontSize_);
  if (const uint32_t back = colors_.back[LookIndex(LookState::Normal)]; back != 0) {
    labelView.SetBackColor(back);
    for (const Ref<CTextLabel>& field : fieldLabels_) field->GetView()->SetBackColor(back);
  }
  CView& view = *GetView();
  labelView.SetWidth(view.GetWidth());
  panelLayout_->SetStartX(ScaledX(containerParams_[kStartXParam]));
  panelLayout_->SetStartY(ScaledY(containerParams_[kStartYParam]));
  panelLayout_->SetHorizontalGap(ScaledX(containerParams_[kHorizontalGapParam]));
  panelLayout_->SetVerticalGap(ScaledY(containerParams_[kVerticalGapParam]));
  CView& panel = *panel_.Get();
  panel.Relayout();
  if (view.GetAutoHeight()) {
    panel.SetAutoHeight(true);
    if (!heightWatch_) {
      heightWatch_ = MakeRef<PanelHeightWatch>(*this);
      panel.AddListener(heightWatch_, kRelaidoutMask);
    }
    OnHeightChanged();
  } else {
    InnerView().SetHeight(view.GetHeight());
    panel.SetHeight(view.GetHeight());
  }
  CentreLabel(*valueLabel_);
}
