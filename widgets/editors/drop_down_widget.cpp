/*
 * Shows one option of a list in a closed label and opens the list below or above it. The option
 * records go to an inner list widget, and SetValueText reads them back to choose the label's text
 * and colours, so the options must have arrived first. Attributes are split between the label, the
 * button, the frame and the list, and LayOutParts then places them. Open and Close keep open_, the
 * list's visibility, the stacking order and the pause of the timed refresh in step. A press of the
 * button, a click, a key, a loss of focus or a choice in the list ends in one of these two.
 */
#include "widgets/editors/drop_down_widget.h"

#include <algorithm>

#include "gui/app/application.h"
#include "gui/controls/root_control.h"
#include "gui/kit/canvas.h"
#include "gui/nodes/control_nodes.h"
#include "widgets/base/widget_attributes.h"
#include "widgets/containers/container_codes.h"
#include "widgets/containers/page_container.h"
#include "widgets/editors/option_entry_text.h"

namespace {

// The drop-down's own attribute ids, and those it hands to its list.
enum : int32_t {
  kAttrFlipUp = 391,
  kAttrButtonHeight = 512,
  kAttrButtonWidth = 513,
  kAttrListColorsFirst = 1010,
  kAttrListColorsLast = 1023,
};

// SetValueText tries a list as a marker only when it has exactly this many options and the value
// is an option index.
constexpr size_t kMarkerListEntries = 3;

// The colour range includes both ends: 1010 and 1023 go to the list, 1024 does not.
bool GoesToList(int32_t id) {
  return id == WidgetAttrFont || id == WidgetAttrFontSize || id == WidgetAttrTextColorSelected ||
         (id >= kAttrListColorsFirst && id <= kAttrListColorsLast);
}

// The nearest ancestor of `view` (not `view` itself) that has a control.
CView* ControlledAncestor(CView* view) {
  // A null view gives null, so calls can be nested: Open asks for the ancestor of an ancestor
  // without a test in between.
  for (CView* at = view ? view->GetParent() : nullptr; at; at = at->GetParent())
    if (at->GetControl()) return at;
  return nullptr;
}

// The cast drops the fraction: 5 design units at a scale of 1.5 make 7, not 8.
int32_t Scaled(double design) { return static_cast<int32_t>(design * GuiScaleY()); }

}  // namespace

// Hears the button at the drop-down's right: its press opens or closes the list, and is reported nowhere else.
class CDropDownWidget::ButtonSink final : public WidgetEventSink {
 public:
  // The plain reference holds because the owner's destructor takes the sink off the button before
  // the owner is gone.
  explicit ButtonSink(CDropDownWidget& owner) : owner_(owner) {}
  void OnWidgetEvent(GuiItem&, const WidgetEvent& event) override {
    if (event.code == widget_event::kActivated) owner_.OnButtonPressed();
  }

 private:
  CDropDownWidget& owner_;
};

// The drop-down's list: what it chooses, and Escape, go to the drop-down.
class CDropDownWidget::DropList final : public COptionListWidget {
 public:
  // The owner is held weakly, so a list that outlives its drop-down drops its events instead of
  // reaching a destroyed object.
  DropList(CView& parent, CDropDownWidget& owner) : COptionListWidget(parent), owner_(&owner) {}

 private:
  void OnOptionChosen(size_t index) override {
    if (CDropDownWidget* owner = owner_.Get()) owner->OnListChosen(index);
  }
  void OnListLeft() override {
    if (CDropDownWidget* owner = owner_.Get()) owner->OnListLeft();
  }

  WeakRef<CDropDownWidget> owner_;
};

// The label and the button are children of the inner view, but the list is a child of the widget's
// own view, so its position is measured from the widget's outer edge. The list starts hidden,
// disabled, deaf to the pointer and with no height; Open turns it on, and LayOutParts gives it its
// height.
CDropDownWidget::CDropDownWidget(CView& parent) : CValueEditor(parent), valueLabel_(&CTextLabel::Create(InnerView())) {
  CView& view = *GetView();
  InnerView().SetClipChildren(false);
  SetFrameColor(kFrameColor);
  view.SetFrameShadow(true);

  CTextLabel& label = *valueLabel_;
  label.fontSize = Scaled(kDesignFontSize);
  label.verticalAlign = LabelVerticalAlign::Centre;
  label.multiLine = false;
  label.wordWrap = false;
  CView& labelView = *label.GetView();
  labelView.SetAutoHeight(true);
  labelView.SetWidth(kLabelWidth);
  labelView.SetTextColor(kLabelTextColor);

  buttonSink_ = std::make_unique<ButtonSink>(*this);
  button_ = MakeRef<CButtonWidget>(InnerView());
  button_->SetItemId(&buttonItem_);
  // The sink must exist before this call, since the button gets a bare pointer to it.
  button_->SetEventSink(buttonSink_.get());
  list_ = MakeRef<DropList>(view, *this);
  CView& list = *list_->GetView();
  list.SendToBack();
  list.SetVisible(false);
  list.SetEnabled(false);
  list.SetPointerEnabled(false);
  list.SetHeight(0);

  view.SetFrameStroke(true);
  view.SetFrameFill(true);
}

CDropDownWidget::~CDropDownWidget() {
  // A drop-down that goes while open must not leave the timed refresh paused.
  if (open_) SetSlideIdle(true);
  // The button is reference-counted and may live longer than the sink, which dies with this
  // widget.
  button_->SetEventSink(nullptr);
}

CButtonWidget& CDropDownWidget::Button() const { return *button_; }
COptionListWidget& CDropDownWidget::List() const { return *list_; }

// ---- What the tree tells the widget.

void CDropDownWidget::SetValueFormat(ValueFormatKind kind) {
  CValueEditor::SetValueFormat(kind);
  list_->SetValueFormat(kind);
}

// The list needs the type as well as the editor, as with the format above: both read the same
// value bytes.
void CDropDownWidget::SetDataType(NodeDataType type) {
  CValueEditor::SetDataType(type);
  list_->SetDataType(type);
}

void CDropDownWidget::SetData(std::unique_ptr<NodeData> record) { list_->SetData(std::move(record)); }

// Takes the new value to the list, then works out what the closed label shows. Without options,
// without a readable index or without a text for the option, it returns early and the label keeps
// what it had.
void CDropDownWidget::SetValueText(std::span<const uint8_t> bytes) {
  CWidgetBase::SetValueText(bytes);
  list_->SetValueText(bytes);
  const OptionListData* options = list_->Options();
  if (!options) return;
  // A value in another format shows the first option.
  size_t index = 0;
  if (ValueFormat() == value_format::kOptionIndex) {
    const std::optional<int32_t> named = OptionIndexOf(bytes);
    if (!named) return;
    index = static_cast<size_t>(*named);
  }
  // A negative index has become a huge number in the cast to size_t, so this one comparison
  // rejects it too: with three options, -1 and 3 both stop here.
  if (index >= options->options.size() || !options->options[index].hasText) return;
  const OptionListData::Option& option = options->options[index];
  // A list title takes the place of the option's text, though a marker or a coloured entry may
  // still replace displayText_ below. If both title and text are empty, the label is not touched.
  const String made = options->title.empty() ? option.text : options->title;
  displayText_ = made;
  if (options->options.size() == kMarkerListEntries && ValueFormat() == value_format::kOptionIndex)
    ApplyMarker(*options);
  else
    ApplyColouredEntry(option);
  if (!made.empty()) valueLabel_->SetText(displayText_);
  CentreLabel(*valueLabel_);
  ApplyStateLook();
}

// Switches between a marker, which is bare coloured text without frame, shadow or button, and the
// ordinary look. The ordinary branch undoes all of that, so a value that stops being a marker gets
// its frame and button back.
void CDropDownWidget::ApplyMarker(const OptionListData& options) {
  const std::optional<EntryMarker> marker = ListMarker(options);
  if (marker && marker->special) {
    markerDisplay_ = true;
    displayText_ = String(marker->text);
    for (const LookState look : {LookState::Normal, LookState::Focused, LookState::Hover})
      colors_.text[LookIndex(look)] = marker->color;
    GetView()->SetFrameShadow(false);
    SetFrameDrawn(false);
    if (CView* button = button_->GetView()) button->SetVisible(false);
    return;
  }
  markerDisplay_ = false;
  // These colours were saved by LayOutParts, so attributes must have been applied before the first
  // value is shown.
  for (size_t i = 0; i < kSavedColors; ++i) colors_.text[LookIndex(kSavedLooks[i])] = savedText_[i];
  GetView()->SetFrameShadow(true);
  SetFrameDrawn(true);
  if (CView* button = button_->GetView()) button->SetVisible(true);
}

// The colours are parsed from the option's own text, so a coloured entry shows its visible part
// even when the list has a title.
void CDropDownWidget::ApplyColouredEntry(const OptionListData::Option& option) {
  const std::optional<ColouredEntry> coloured = ParseColouredEntry(option.text);
  // An entry that counts no characters leaves the text and the colours as they were.
  if (!coloured || coloured->visible.empty()) return;
  displayText_ = String(coloured->visible);
  for (const LookState look : {LookState::Normal, LookState::Focused, LookState::Hover, LookState::HoverFocused})
    colors_.text[LookIndex(look)] = coloured->textColor;
  // The Hover fill is not among these: a hovered drop-down without the focus uses the fill its
  // attributes gave.
  for (const LookState look : {LookState::Normal, LookState::Focused, LookState::HoverFocused})
    colors_.fill[LookIndex(look)] = coloured->backColor;
}

// Draw tests the frame stroke before it draws the chevron, so turning the stroke off removes the
// chevron too.
void CDropDownWidget::SetFrameDrawn(bool on) {
  CView& view = *GetView();
  view.SetFrameStroke(on);
  view.Invalidate();
}

void CDropDownWidget::SetState(ItemState state) {
  CWidgetBase::SetState(state);
  CView& view = *GetView();
  CView& list = *list_->GetView();
  CView* labelView = valueLabel_->GetView();
  CView* buttonView = button_->GetView();
  const bool shown = state != ItemState::Hidden;
  view.SetVisible(shown);
  if (labelView) labelView->SetVisible(shown);
  if (buttonView) buttonView->SetVisible(shown);
  if (!shown) {
    list.SetVisible(false);
    list.SendToBack();
    list.SetEnabled(false);
    return;
  }
  // This only readies the list for use; it stays invisible until Open shows it.
  list.BringToFront();
  list.SetEnabled(true);
  ApplyStateLook();
  // Must come after the button was made visible above, or a marker would show its button again.
  if (markerDisplay_) {
    view.SetFrameShadow(false);
    SetFrameDrawn(false);
    button_->SetState(ItemState::Hidden);
  } else {
    button_->SetState(state);
    view.SetFrameShadow(true);
    SetFrameDrawn(true);
  }
}

// Picks one look and applies its text, frame and fill colours. Disabled goes before hover, and
// hover before focus. A state counts only if its text colour is set, zero meaning unset: a focused
// drop-down with no Focused text colour keeps the Normal frame and fill, even if Focused ones were
// given.
void CDropDownWidget::ApplyStateLook() {
  const auto text = [&](LookState look) { return colors_.text[LookIndex(look)]; };
  LookState frame = LookState::Normal;
  uint32_t textColor = text(LookState::Normal);
  if (GetState() == ItemState::Disabled && text(LookState::Selected) != 0) {
    frame = LookState::Selected;
    textColor = text(LookState::Selected);
  } else if (Hovered() && text(LookState::Hover) != 0 && Focused()) {
    frame = LookState::HoverFocused;
    // Without a text colour of its own, hover with focus borrows the Hover text but still uses the
    // HoverFocused frame and fill.
    textColor = text(LookState::HoverFocused) != 0 ? text(LookState::HoverFocused) : text(LookState::Hover);
  } else if (Hovered() && text(LookState::Hover) != 0) {
    frame = LookState::Hover;
    textColor = text(LookState::Hover);
  } else if (Focused() && text(LookState::Focused) != 0) {
    frame = LookState::Focused;
    textColor = text(LookState::Focused);
  }
  CView& view = *GetView();
  if (CView* label = valueLabel_->GetView(); label && textColor != 0 && textColor != label->GetTextColor()) {
    label->SetTextColor(textColor);
    view.Invalidate();
  }
  // A zero colour leaves the present one in place, and an equal one is skipped to save a redraw.
  // The fill below follows the same rule.
  const uint32_t frameColor = colors_.frame[LookIndex(frame)];
  if (frameColor != 0 && frameColor != FrameColor()) {
    SetFrameColor(frameColor);
    view.Invalidate();
  }
  const uint32_t fillColor = colors_.fill[LookIndex(frame)];
  if (fillColor != 0 && fillColor != FillColor()) {
    SetFillColor(fillColor);
    view.Invalidate();
  }
}

void CDropDownWidget::Draw(Canvas& canvas) {
  CWidgetBase::Draw(canvas);
  const CView& view = *GetView();
  const CView* label = valueLabel_->GetView();
  if (markerDisplay_ || !label || !view.GetFrameStroke()) return;
  constexpr float kStroke = 1.5f;
  const auto halfWidth = static_cast<float>(kChevronWidth * GuiScaleX() / 2);
  const auto halfHeight = static_cast<float>(kChevronHeight * GuiScaleY() / 2);
  // The chevron is a "V" of two strokes that meet at its lowest point. Its centre lies half its
  // width plus the scaled margin inside the right frame edge, and it takes the label's current
  // colour, so it follows the state look.
  const float centreX =
      static_cast<float>(view.GetWidth() - FrameInset()) - static_cast<float>(kChevronMargin * GuiScaleX()) - halfWidth;
  const float centreY = static_cast<float>(view.GetHeight()) / 2;
  const uint32_t colour = label->GetTextColor();
  canvas.DrawLine(centreX - halfWidth, centreY - halfHeight, centreX, centreY + halfHeight, kStroke, colour);
  canvas.DrawLine(centreX, centreY + halfHeight, centreX + halfWidth, centreY - halfHeight, kStroke, colour);
}

// ---- Attributes and layout.

void CDropDownWidget::ApplyAttributes(const NodeAttr& first) {
  CWidgetBase::ApplyAttributes(first);
  CView& buttonView = *button_->GetView();
  CView& labelView = *valueLabel_->GetView();
  // The list is rebuilt from nothing, so a second call does not pile its attributes on those of
  // the first.
  listAttributes_.reset();
  for (const NodeAttr* attr = &first; attr; attr = attr->next.get()) {
    if (GoesToList(attr->id)) NodeAttrAppend(listAttributes_, attr->id, attr->data);
    switch (attr->id) {
      case EditorAttrLabelVAlign:
        if (const std::optional<LabelVerticalAlign> align = EditorLabelVerticalAlign(*attr)) {
          valueLabel_->verticalAlign = *align;
          labelView.Invalidate();
        }
        break;
      case WidgetAttrImageFile: button_->WidgetSetNormalImage(attr->data, 0); break;
      case WidgetAttrImageFileFocused: button_->WidgetSetFocusImage(attr->data, 0); break;
      case WidgetAttrImageFileHover: button_->WidgetSetHoverImage(attr->data, 0); break;
      case EditorAttrLabelLeft:
        if (const std::optional<int32_t> left = AttrI32(*attr)) labelView.SetLeft(*left);
        break;
      case EditorAttrLabelRightMargin:
        if (const std::optional<int32_t> margin = AttrI32(*attr)) valueLabel_->rightReduction = *margin;
        break;
      case WidgetAttrEnabled:
        // Only a true flag acts here; a false or unreadable one changes nothing, and disabling is
        // left to SetState.
        if (AttrFlag(*attr).value_or(false)) {
          buttonView.SetEnabled(true);
          list_->GetView()->SetEnabled(true);
        }
        break;
      case kAttrFlipUp: flipUp_ = AttrFlag(*attr).value_or(flipUp_); break;
      case kAttrButtonHeight:
        if (const std::optional<int32_t> height = AttrI32(*attr)) buttonView.SetHeight(*height);
        break;
      case kAttrButtonWidth:
        if (const std::optional<int32_t> width = AttrI32(*attr)) buttonView.SetWidth(*width);
        break;
      default: break;
    }
  }
  if (listAttributes_) list_->ApplyAttributes(*listAttributes_);
  button_->ApplyStateLook();
  // Comes last because it uses the font, the margins and the button size that the attributes above
  // may have changed.
  LayOutParts();
}

void CDropDownWidget::LayOutParts() {
  CView& view = *GetView();
  CView& labelView = *valueLabel_->GetView();
  CView& buttonView = *button_->GetView();
  if (font_) valueLabel_->font = font_;
  if (fontSize_ != 0) valueLabel_->fontSize = static_cast<int32_t>(fontSize_);
  const uint32_t back = colors_.back[LookIndex(LookState::Normal)];
  if (back != 0) labelView.SetBackColor(back);
  const int32_t insetX = view.GetHorizontalMargin();
  const int32_t insetY = view.GetVerticalMargin();
  const int32_t width = view.GetWidth();
  const int32_t height = view.GetHeight();
  constexpr int32_t kLabelInsets = 6;
  constexpr int32_t kButtonInsets = 3;
  // With a width of 400, a horizontal inset of 10 and a button 40 wide, the label gets 400 - 60 -
  // 40 = 300 and the button starts at 400 - 30 - 40 = 330.
  labelView.SetWidth(width - kLabelInsets * insetX - buttonView.GetWidth());
  buttonView.SetLeft(width - kButtonInsets * insetX - buttonView.GetWidth());
  // A button 40 high in a view of 60 with a vertical inset of 4 gets (60 - 40) / 2 - 4 = 6.
  buttonView.SetTop((height - buttonView.GetHeight()) / 2 - insetY);
  CView& list = *list_->GetView();
  list.SetLeft(0);
  list.SetTop(ListTop());
  list.SetWidth(width);
  list.SetHeight(ListHeight());
  // Kept for ApplyMarker, which overwrites the live text colours and later needs these to restore
  // them.
  for (size_t i = 0; i < kSavedColors; ++i) savedText_[i] = colors_.text[LookIndex(kSavedLooks[i])];
  CentreLabel(*valueLabel_);
}

int32_t CDropDownWidget::ListTop() const { return GetView()->GetHeight() + Scaled(kListGapBelow); }

// A row is taken to be as high as the label, and the count stops at kMostVisibleRows. Without
// options the height is 0.
int32_t CDropDownWidget::ListHeight() const {
  const OptionListData* options = list_->Options();
  if (!options) return 0;
  const auto rows =
      static_cast<int32_t>(std::min<size_t>(options->options.size(), COptionListWidget::kMostVisibleRows));
  return valueLabel_->GetView()->GetHeight() * rows;
}

// ---- Opening and closing.

void CDropDownWidget::Open() {
  CView& view = *GetView();
  CView& list = *list_->GetView();
  list.SetLeft(0);
  list.SetTop(ListTop());
  list.SetVisible(true);
  list.BringToFront();
  if (list_->HasFocusedTextColor()) list_->HighlightSelected();
  list.SetEnabled(true);
  list.SetPointerEnabled(true);
  // Raising the list orders it only among the widget's own children; the widget and the row that
  // holds it must rise too, or later rows would cover the list.
  if (CView* ancestor = ControlledAncestor(&view)) ancestor->BringToFront();
  view.BringToFront();
  // Room is measured against the second ancestor with a control: the page or list that holds the widget's row.
  CView* room = ControlledAncestor(ControlledAncestor(&view));
  const int32_t listHeight = list.GetHeight();
  // Example: a widget 40 high at 500, a scaled gap of 5 and a list of 160 end at 705. If the room
  // ends at 600, the list moves above the widget, to a negative top. Without flipUp_ or a second
  // ancestor it stays below.
  if (room && flipUp_ &&
      view.GetHeight() + view.GetAbsoluteY() + Scaled(kListGapBelow) + listHeight >
          room->GetHeight() + room->GetAbsoluteY())
    list.SetTop(-listHeight - Scaled(kListGapAbove));
  open_ = true;
  SetSlideIdle(false);
}

// Reverses Open: hides the list and lets the timed refresh run again.
void CDropDownWidget::Close() {
  open_ = false;
  CView& list = *list_->GetView();
  list.SetVisible(false);
  list.SendToBack();
  list.SetEnabled(false);
  list.SetPointerEnabled(false);
  CView& view = *GetView();
  // Open brought the row to the front, which changed the order of the parent's children; the
  // layout puts its items back in order, and the container is told of the change.
  if (CView* parent = view.GetParent(); parent && parent->GetLayoutObject())
    parent->GetLayoutObject()->ApplyItemOrder(*parent);
  if (CView* container = ControlledAncestor(&view)) {
    container->NotifyControl(kChildOrderChanged);
    container->NotifyControl(kContentChanged);
  }
  SetSlideIdle(true);
}

void CDropDownWidget::OnButtonPressed() {
  if (open_) return Close();
  // With the focus here, keys reach OnKey, and moving the focus away closes the list through
  // OnBlur.
  GuiAppGet().SetFocus(*GetView());
  Open();
}

void CDropDownWidget::OnListChosen(size_t index) {
  // Closing before the report means that whoever handles the choice finds the list down and the
  // refresh running.
  Close();
  if (CanReport(false)) Report(option_list_event::kChosen, OptionChosen{index});
}

void CDropDownWidget::OnListLeft() {
  if (open_) Close();
}

// ---- Input.

void CDropDownWidget::OnReleasedOver(const PointerAt& event) {
  // A release on the button is left to ButtonSink. If it closed the list here, OnButtonPressed
  // could find it closed and open it again.
  if (Ignored() || !event.over || event.over == button_->GetView()) return;
  // A release on one of the list's rows chooses that row; anywhere else it closes the list.
  if (!ViewIsWithin(event.over, list_->ListView()) && open_) Close();
}

void CDropDownWidget::OnClick(const PointerAt&) {
  if (Ignored()) return;
  ApplyStateLook();
  if (open_)
    Close();
  else
    Open();
}

// While open, Left and Right close the list without a choice and the other keys go to the list.
// While closed, Enter opens it, and Plus and Minus reach the list without opening it.
bool CDropDownWidget::OnKey(KeyAction action) {
  if (open_) {
    if (action == KeyAction::Left || action == KeyAction::Right) {
      Close();
      return true;
    }
    return list_->OnKey(action);
  }
  switch (action) {
    case KeyAction::Enter: Open(); return true;
    case KeyAction::Plus:
    case KeyAction::Minus: return list_->OnKey(action);
    default: return CWidgetBase::OnKey(action);
  }
}

void CDropDownWidget::OnBlur() {
  CWidgetBase::OnBlur();
  // Otherwise the list would stay up, and the refresh paused, after the focus has gone elsewhere.
  if (open_) Close();
  ApplyStateLook();
}

void CDropDownWidget::OnWidthChanged() {
  // Must come first, since the label takes its width from the inner view that this call fits.
  FitContentWidth();
  CView& label = *valueLabel_->GetView();
  if (!label.GetAutoWidth()) label.SetWidth(InnerView().GetWidth());
}

void CDropDownWidget::OnHeightChanged() {
  FitContentHeight();
  CView& label = *valueLabel_->GetView();
  // The constructor turns automatic height on, so normally the label keeps the height of its text
  // and is just centred again.
  if (!label.GetAutoHeight()) label.SetHeight(InnerView().GetHeight());
  CentreLabel(*valueLabel_);
}
