#include "widgets/editors/edit_box_widget.h"

#include "gui/controls/root_control.h"
#include "gui/nodes/control_nodes.h"
#include "widgets/base/widget_attributes.h"
#include "widgets/editors/editor_needs.h"

namespace {

// The edit box's own attribute id beside the editors' shared ones.
constexpr int32_t kAttrReportEachChange = 355;

constexpr char16_t kBlank = u' ';
constexpr char16_t kMinusSign = u'-';
constexpr char16_t kFirstPrintable = 0x20;
constexpr char16_t kLastPrintable = 0x7E;

uint32_t gEditInputFlags = 0;

bool IsPrintable(char16_t c) { return c >= kFirstPrintable && c <= kLastPrintable; }

}  // namespace

uint32_t EditBoxInputFlags() { return gEditInputFlags; }

CEditBoxWidget::CEditBoxWidget(CView& parent) : CValueEditor(parent), label_(&CTextLabel::Create(InnerView())) {
  label_->fontSize = static_cast<int32_t>(kDesignFontSize * GuiScaleY());
  label_->verticalAlign = LabelVerticalAlign::Top;
  label_->GetView()->Invalidate();
  SetFillColor(kFieldFillColor);
  SetFrameColor(colors_.frame[LookIndex(LookState::Normal)]);
  CView& view = *GetView();
  view.SetFrameShadow(true);
  view.SetFrameStroke(true);
  view.SetFrameFill(true);
  view.Invalidate();
}

// ---- What the tree tells the widget.

CEditBoxWidget::FieldKind CEditBoxWidget::Field() const {
  const ValueFormatKind kind = ValueFormat();
  if (IsNumericKind(kind)) return FieldKind::Number;
  if (kind == value_format::kText) return FieldKind::String;
  if (kind == value_format::kPassword) return FieldKind::Password;
  return FieldKind::None;
}

void CEditBoxWidget::DeriveLimits() {
  const NodeData* record = Data();
  if (!record) return;
  number_.reset();
  minimumLength_ = maximumLength_ = 0;
  switch (Field()) {
    case FieldKind::Number:
      // An own page's 16-bit field comes with the range of a signed 16-bit number.
      if (RangeData::Holds(DataType()) || DataType() == node_data::kOwnField16)
        if (const RangeData* range = NodeRecordAs<RangeData>(record))
          number_ = NumberField::From(ValueFormat(), *range);
      if (number_) {
        minimumLength_ = number_->MinimumLength();
        maximumLength_ = number_->MaximumLength();
      }
      return;
    case FieldKind::String:
    case FieldKind::Password:
      if (StringLimitsData::Holds(DataType()))
        if (const StringLimitsData* limits = NodeRecordAs<StringLimitsData>(record)) {
          minimumLength_ = limits->minimum;
          maximumLength_ = limits->maximum;
        }
      return;
    case FieldKind::None: return;
  }
}

void CEditBoxWidget::SetValueFormat(ValueFormatKind kind) {
  CValueEditor::SetValueFormat(kind);
  DeriveLimits();
}

void CEditBoxWidget::SetData(std::unique_ptr<NodeData> record) {
  CWidgetBase::SetData(std::move(record));
  DeriveLimits();
}

void CEditBoxWidget::SetValueText(std::span<const uint8_t> bytes) {
  CWidgetBase::SetValueText(bytes);
  editText_.clear();
  hasEntry_ = false;
  editing_ = false;
  if (bytes.empty()) return;
  const std::optional<uint64_t> number = number_ ? number_->Load(bytes) : std::nullopt;
  if (number)
    valueText_ = number_->Text(*number);
  else if (Field() != FieldKind::Number)
    valueText_ = ValueToText(ValueFormat(), bytes).value_or(String());
  hasEntry_ = maximumLength_ != 0;
  if (hasEntry_) editText_ = valueText_.substr(0, maximumLength_);
  ShowText(Field() == FieldKind::Password ? String(editText_.size(), kMaskCharacter) : valueText_);
  FitToLabel();
}

void CEditBoxWidget::FitToLabel() {
  CView& view = *GetView();
  const CView& label = *label_->GetView();
  if (label.GetAutoHeight()) view.SetHeight(label.GetHeight() + 2 * ContentInsetY());
  if (label.GetAutoWidth()) view.SetWidth(label.GetWidth() + 2 * ContentInsetX());
}

void CEditBoxWidget::SetState(ItemState state) {
  CWidgetBase::SetState(state);
  if (state != ItemState::Hidden) ApplyStateLook();
}

void CEditBoxWidget::ApplyAttributes(const NodeAttr& first) {
  CWidgetBase::ApplyAttributes(first);
  bool backGiven = false;
  for (const NodeAttr* attr = &first; attr; attr = attr->next.get()) {
    switch (attr->id) {
      case EditorAttrLabelVAlign:
        if (const std::optional<LabelVerticalAlign> align = EditorLabelVerticalAlign(*attr)) {
          label_->verticalAlign = *align;
          label_->GetView()->Invalidate();
        }
        break;
      case EditorAttrLabelLeft:
        if (const std::optional<int32_t> left = AttrI32(*attr)) label_->GetView()->SetLeft(*left);
        break;
      case kAttrReportEachChange: reportEachChange_ = true; break;
      case WidgetAttrBackColor: backGiven = true; break;
      default: break;
    }
  }
  if (font_) label_->font = font_;
  if (fontSize_ != 0) label_->fontSize = static_cast<int32_t>(fontSize_);
  if (font_ || fontSize_ != 0) label_->GetView()->Invalidate();
  const uint32_t normalText = colors_.text[LookIndex(LookState::Normal)];
  if (normalText != 0) label_->GetView()->SetTextColor(normalText);
  if (!backGiven) colors_.back[LookIndex(LookState::Normal)] = GetView()->GetBackColor();
}

void CEditBoxWidget::ApplyStateLook() {
  CView& view = *GetView();
  CView& label = *label_->GetView();
  const LookState look = CurrentLook();
  const size_t at = LookIndex(look);
  // Hovered shows the hover colours of text and background, with or without the focus; only the frame tells the two
  // apart.
  const size_t colours = look == LookState::HoverFocused ? LookIndex(LookState::Hover) : at;
  const uint32_t text = colors_.text[colours];
  if (text != 0 && text != label.GetTextColor()) label.SetTextColor(text);
  const uint32_t back = colors_.back[colours];
  if (back != view.GetBackColor() && (back != 0 || look == LookState::Normal)) view.SetBackColor(back);
  // A look colour of 0 keeps the current one.
  const uint32_t frame = colors_.frame[at] != 0 ? colors_.frame[at] : FrameColor();
  const uint32_t fill = colors_.fill[at] != 0 ? colors_.fill[at] : FillColor();
  if (frame == FrameColor() && fill == FillColor()) return;
  SetFrameColor(frame);
  SetFillColor(fill);
  view.Invalidate();
}

// ---- Showing the entry.

void CEditBoxWidget::ShowText(StringView text) { label_->SetText(text); }

void CEditBoxWidget::ShowEntry() {
  if (Field() == FieldKind::Password)
    ShowText(String(editText_.size(), kMaskCharacter));
  else
    ShowText(editText_);
}

void CEditBoxWidget::Revert() {
  if (!hasEntry_) return;
  editText_ = valueText_.substr(0, maximumLength_);
  ShowEntry();
}

// ---- Keys.

bool CEditBoxWidget::OnKey(KeyAction action) {
  switch (action) {
    case KeyAction::Left:
    case KeyAction::Right:
    case KeyAction::Up:
    case KeyAction::Down:
    case KeyAction::Tab: return CWidgetBase::OnKey(action);
    case KeyAction::Enter: {
      const bool taken = Commit();
      OverlayOff();
      editing_ = false;
      return taken;
    }
    case KeyAction::Plus:
    case KeyAction::Minus:
      switch (Field()) {
        case FieldKind::Password: return TypePasswordSign(action);
        case FieldKind::Number: return StepNumber(action);
        case FieldKind::String:
          // A sign on a field that shows its value hands the value on with the sign's flag, for its driver to
          // step; one typed while an entry is being made is part of the text ("KS-0042").
          if (reportEachChange_ && !editing_) {
            PassOnStringStep(action);
            return false;
          }
          // Typed as a character, and also passed on.
          TypeCharacter(KeyAction::Letter);
          return false;
        case FieldKind::None: return false;
      }
      return false;
    case KeyAction::Backspace: return Erase();
    case KeyAction::Space:
      if (Field() != FieldKind::String || !hasEntry_ || Full()) return false;
      editing_ = true;
      editText_.push_back(kBlank);
      ShowEntry();
      return true;
    default: return TypeCharacter(action);
  }
}

bool CEditBoxWidget::Commit() {
  if (!hasEntry_) return false;
  switch (Field()) {
    case FieldKind::Password: return CommitPassword();
    case FieldKind::String: CommitString(); return true;
    case FieldKind::Number: CommitNumber(); return true;
    case FieldKind::None: return false;
  }
  return false;
}

bool CEditBoxWidget::CommitPassword() {
  // Enter moves on to the next field of the dialog: whichever ancestor takes Down decides.
  bool taken = false;
  for (CView* view = GetView()->GetParent(); view && !taken; view = view->GetParent())
    taken = view->OnKey(KeyAction::Down);
  if (GetItemId() && GetItemId()->subKind == kPppoePasswordItem) {
    const std::vector<uint8_t> bytes = TextBytes(editText_);
    Report(editor_event::kCommitted, ValueEdited{bytes});
  }
  return taken;
}

void CEditBoxWidget::CommitString() {
  if (editText_.size() < minimumLength_ || editText_.size() > maximumLength_) return Revert();
  const std::vector<uint8_t> bytes = TextBytes(editText_);
  Report(editor_event::kCommitted, ValueEdited{bytes});
}

void CEditBoxWidget::CommitNumber() {
  const std::optional<uint64_t> value = number_ ? number_->Parse(editText_) : std::nullopt;
  if (!value || editText_.size() < minimumLength_ || !number_->InRange(*value)) {
    editing_ = false;
    if (EditorNeeds* needs = EditorNeedsGet()) needs->ShowRangeError(GetItemId());
    return Revert();
  }
  const uint64_t aligned = number_->AlignToStep(*value);
  if (aligned != *value) {
    String text = number_->Text(aligned);
    if (text.size() <= maximumLength_) {
      editText_ = text;
      valueText_ = std::move(text);
      ShowEntry();
    }
  }
  editing_ = false;
  const std::optional<uint64_t> committed = number_->Parse(editText_);
  if (!committed || !CanReport(true)) return;
  const std::vector<uint8_t> bytes = number_->ValueBytes(*committed);
  Report(editor_event::kCommitted, ValueEdited{bytes});
  valueText_ = editText_;
}

bool CEditBoxWidget::StepNumber(KeyAction action) {
  if (!number_ || valueText_.empty()) return false;
  if (action == KeyAction::Minus && hasEntry_ && number_->TakesMinusSign(editText_.size())) {
    Report(editor_event::kEditing);
    editing_ = true;
    editText_.push_back(kMinusSign);
    ShowEntry();
    return true;
  }
  Report(editor_event::kEditing);
  // From the committed value: digits typed since are dropped.
  const std::optional<uint64_t> value = number_->Parse(valueText_);
  if (!value) return false;
  const std::optional<uint64_t> stepped =
      action == KeyAction::Plus ? number_->StepUp(*value) : number_->StepDown(*value);
  if (stepped) {
    String text = number_->Text(*stepped);
    if (text.size() <= maximumLength_) {
      editText_ = text;
      valueText_ = std::move(text);
      ShowEntry();
    }
  }
  if (reportEachChange_) {
    CommitNumber();
    OverlayOff();
  }
  return false;
}

void CEditBoxWidget::PassOnStringStep(KeyAction action) {
  const uint32_t bit = action == KeyAction::Plus ? kEditInputPlus : kEditInputMinus;
  gEditInputFlags |= bit;
  if (hasEntry_) CommitString();
  OverlayOff();
  editing_ = false;
  gEditInputFlags &= ~bit;
}

bool CEditBoxWidget::Erase() {
  if (editText_.empty()) return false;
  if (!editing_) Report(editor_event::kEditing);
  editText_.pop_back();
  editing_ = true;
  if (Field() == FieldKind::Password) {
    const char16_t key = GetLastKeyChar();
    if (passwordFilter_)
      passwordFilter_->OnPasswordErased(key);
    else
      Report(editor_event::kPasswordErased, KeyTyped{.character = key, .scan = GetLastKeyScan()});
  }
  ShowEntry();
  return true;
}

std::optional<char16_t> CEditBoxWidget::VetPasswordKey(KeyAction action, char16_t typed) {
  char16_t kept = 0;
  if (passwordFilter_) {
    kept = passwordFilter_->OnPasswordKey(action, typed);
  } else {
    // The tree hands a key of an engine question to the password dialog.
    Report(WidgetEventCode::Key,
           KeyTyped{.character = typed, .scan = GetLastKeyScan(), .shiftState = GetKeyRecord().keyState.keyShiftState});
    if (GetItemId() && GetItemId()->kind != GuiItemKind::Engine && IsPrintable(typed)) kept = typed;
  }
  if (kept == 0 || kept == PasswordKeyFilter::kRefused) return std::nullopt;
  return kept;
}

bool CEditBoxWidget::TypePasswordSign(KeyAction action) {
  // '+' and '-' are characters of a password, taken without beginning an edit.
  if (GetLastKeyScan() != ScanCode::Null || !hasEntry_ || Full()) return false;
  const char16_t typed = GetLastKeyChar();
  if (typed == 0) return false;
  const std::optional<char16_t> kept = VetPasswordKey(action, typed);
  if (!kept) return false;
  editText_.push_back(*kept);
  ShowEntry();
  return true;
}

bool CEditBoxWidget::TypeCharacter(KeyAction action) {
  if (GetLastKeyScan() != ScanCode::Null || !hasEntry_) return CWidgetBase::OnKey(action);
  // A field that reports each change takes a new entry in place of its text; any other field stops when full.
  const bool replaces = !editing_ && reportEachChange_;
  if (Full() && !replaces) return CWidgetBase::OnKey(action);
  const char16_t typed = GetLastKeyChar();
  if (typed == 0) return false;
  Report(editor_event::kEditing);
  if (replaces) editText_.clear();
  editing_ = true;
  std::optional<char16_t> added;
  switch (Field()) {
    case FieldKind::Password:
      added = VetPasswordKey(action, typed);
      if (!added) {
        ShowEntry();
        return false;
      }
      break;
    case FieldKind::String: added = typed; break;
    case FieldKind::Number:
      added = typed == kMinusSign && number_->TakesMinusSign(editText_.size()) ? typed : number_->Digit(typed);
      break;
    case FieldKind::None: break;
  }
  if (added) editText_.push_back(*added);
  ShowEntry();
  return true;
}

// ---- Pointer and focus.

void CEditBoxWidget::OnBlur() {
  CWidgetBase::OnBlur();  // the look follows below, once the entry is settled
  if (editText_.empty() && !valueText_.empty() && hasEntry_) Revert();
  CommitOnLeaving();
  ApplyStateLook();
  OverlayOff();
}

void CEditBoxWidget::OnReleasedOver(const PointerAt&) {
  if (Ignored()) return;
  GopOverlay* overlay = EditorNeedsGet() ? EditorNeedsGet()->Overlay() : nullptr;
  if (!overlay || !overlay->WindowPressed()) OverlayOff();
  CommitOnLeaving();
  ApplyStateLook();
}

void CEditBoxWidget::CommitOnLeaving() {
  if (!reportEachChange_ || !editing_) return;
  Commit();
  editing_ = false;
}

void CEditBoxWidget::OnClick(const PointerAt&) {
  if (Ignored()) return;
  BringUpOverlay();
  ApplyStateLook();
}

std::optional<OverlayMode> CEditBoxWidget::OverlayInput() const {
  switch (Field()) {
    case FieldKind::String:
    case FieldKind::Password: return OverlayMode::Keys;
    case FieldKind::Number:
      if (!number_) return std::nullopt;
      switch (number_->Display()) {
        case DisplayMode::SignedDecimal:
        case DisplayMode::UnsignedDecimal: return OverlayMode::Digits;
        case DisplayMode::Hex: return OverlayMode::Keys;
      }
      return std::nullopt;
    case FieldKind::None: return std::nullopt;
  }
  return std::nullopt;
}

void CEditBoxWidget::BringUpOverlay() {
  EditorNeeds* needs = EditorNeedsGet();
  GopOverlay* overlay = needs ? needs->EnableOverlay() : nullptr;
  if (!overlay) return;
  if (const std::optional<OverlayMode> mode = OverlayInput()) overlay->SetInputMode(*mode);
  if (overlay->Active()) {
    // The user opened the overlay with its hot key: it stays up after the edit.
    if (CView* window = overlay->WindowView()) window->BringToFront();
    overlay->SetEditOverlay(false);
    return;
  }
  if (!overlay->Shown()) {
    overlay->Show();
    if (CView* window = overlay->WindowView()) window->BringToFront();
  }
  overlay->SetEditOverlay(true);
}

void CEditBoxWidget::OverlayOff() {
  if (EditorNeeds* needs = EditorNeedsGet())
    if (GopOverlay* overlay = needs->Overlay()) overlay->Off();
}

// ---- Geometry.

void CEditBoxWidget::OnWidthChanged() {
  FitContentWidth();
  CView& label = *label_->GetView();
  if (!label.GetAutoWidth()) label.SetWidth(InnerView().GetWidth());
}

void CEditBoxWidget::OnHeightChanged() {
  FitContentHeight();
  CView& label = *label_->GetView();
  if (!label.GetAutoHeight()) label.SetHeight(InnerView().GetHeight());
}
