#include "widgets/dialogs/input_dialog.h"

#include <algorithm>

#include "gui/nodes/own_fields.h"
#include "gui/tree/widget_needs.h"
#include "widgets/dialogs/confirm_dialog.h"
#include "widgets/dialogs/dialog_look.h"

namespace {

using dialog_look::Box;
using dialog_look::ButtonRecord;
using dialog_look::PictureRecord;
using dialog_look::TextRecord;
namespace attr = dialog_look::attr;

enum InputObject : uint32_t {
  Root = 36864,
  Backdrop = 36865,
  Band = 36866,
  Title = 36868,
  Prompt = 36869,
  Field = 36870,
  Ok = 36871,
  Cancel = 36872,
};

// The entry field is also found by its style.
enum InputStyle : uint32_t {
  RootStyle = 0xA000,
  BackdropStyle,
  BandStyle,
  TitleStyle,
  PromptStyle,
  OkStyle,
  FieldStyle,
  CancelStyle,
};

// The dialog's own title and prompt, which a box with a package's strings overwrites.
constexpr StringId kTitleString = 503;
constexpr StringId kPromptString = 504;

constexpr NodeDataType kStringData{201};
constexpr ItemSubKind kInputRoot{0x10100};
constexpr ItemSubKind kInputField{0x1001F};
constexpr ItemSubKind kInputButton{0x10015};
constexpr uint32_t kRootHeight = 786;

InputDialog* gInput = nullptr;

void InputCommitted(GuiItem&, uint64_t) {
  if (gInput) gInput->OnCommitted();
}
void DlgInputOkPressed(GuiItem&, uint64_t) {
  if (gInput) gInput->OnOk();
}
void DlgCloseToPrevious(GuiItem&, uint64_t) {
  if (gInput) gInput->OnCancel();
}

constexpr PageItemRecord kInputTable[] = {
    {.id = Root, .widget = WidgetTypeId::PopupPage, .style = NodeStyleId{RootStyle}},
    PictureRecord(Backdrop, Root, BackdropStyle),
    PictureRecord(Band, Root, BandStyle),
    TextRecord(Title, Root, TitleStyle, kTitleString),
    TextRecord(Prompt, Root, PromptStyle, kPromptString),
    {.id = Field,
     .parent = Root,
     .widget = WidgetTypeId::EditBox,
     .format = dialog_look::kTextFormat,
     .style = NodeStyleId{FieldStyle},
     .handler = InputCommitted},
    ButtonRecord(Ok, Root, OkStyle, confirm_strings::kOk, DlgInputOkPressed),
    ButtonRecord(Cancel, Root, CancelStyle, confirm_strings::kCancel, DlgCloseToPrevious),
};

constexpr PageObjectKind kInputKinds[] = {
    {.id = Root, .subKind = kInputRoot, .reportEdits = true},
    {.id = Field, .subKind = kInputField, .dataType = kStringData},
    {.id = Ok, .subKind = kInputButton},
    {.id = Cancel, .subKind = kInputButton},
};

std::vector<StyleEntry> InputStyles() {
  constexpr uint32_t kTitleFontSize = 18;
  constexpr uint32_t kBodyFontSize = 14;
  constexpr uint32_t kFieldFontSize = 16;
  constexpr uint32_t kFieldInset = 5;
  constexpr int32_t kFieldLabelLeft = 5;
  dialog_look::DialogStyles styles;
  styles.Place(RootStyle, {0, 0, dialog_look::kScreenWidth, kRootHeight})
      .Backdrop(BackdropStyle)
      .Band(BandStyle, 229, 400)
      .Text(TitleStyle, Box{222, 239, 512}, kTitleFontSize)
      .Text(PromptStyle, Box{222, 275, 512}, kBodyFontSize)
      .Entry(FieldStyle, Box{222, 475, 522, 30}, kFieldFontSize, kFieldLabelLeft)
      .With(widget_attr::kInsetLeft, kFieldInset)
      .With(widget_attr::kInsetTop, kFieldInset)
      .Button(OkStyle, Box{470, 526, 130, 35}, kBodyFontSize)
      .Button(CancelStyle, Box{610, 526, 130, 35}, kBodyFontSize);
  return styles.Table();
}

PageOwnValues::TextField& FieldText(DialogNeeds& needs) {
  return needs.OwnValues().texts[OwnTextField(kInputField).value_or(0)];
}

}  // namespace

InputDialog::InputDialog(DialogNeeds& needs, ModalRuns& runs) : needs_(needs), runs_(runs) { gInput = this; }

InputDialog::~InputDialog() {
  if (gInput == this) gInput = nullptr;
}

void InputDialog::DlgInputBuild() {
  page_.TreePageFree(needs_.Tree());
  const std::vector<StyleEntry> styles = InputStyles();
  Result<BuiltPage> built =
      PageBuild({.records = kInputTable, .kinds = kInputKinds, .styles = styles, .texts = PageTextRule::EveryText},
                needs_.Scale());
  if (!built) return;
  page_ = std::move(*built);
  // Buttons of this kind report to their page's event callback; the field reports its committed text there.
  for (uint32_t id : {Ok, Cancel, Field})
    if (OwnItemData* data = page_.DataOf(id)) data->onEvent = data->handler;
}

Status InputDialog::DlgInputBox(HiiHandle hii, StringId title, StringId prompt, std::span<char16_t> buffer) {
  if (hii) {
    needs_.UpdateString(kTitleString, needs_.GetString(hii, title).ValueOr(String()));
    needs_.UpdateString(kPromptString, needs_.GetString(hii, prompt).ValueOr(String()));
  }
  // The field starts with the buffer's text and takes as much as the buffer holds besides its zero.
  PageOwnValues::TextField& field = FieldText(needs_);
  const auto end = std::ranges::find(buffer, u'\0');
  field.text.assign(buffer.begin(), end);
  field.limit = static_cast<uint16_t>(std::min<size_t>(buffer.empty() ? 0 : buffer.size() - 1, UINT16_MAX));
  field.text.resize(std::min<size_t>(field.text.size(), field.limit));

  const std::span<char16_t> outer = std::exchange(buffer_, buffer);
  DlgInputBuild();
  ShowAgain();
  if (page_) {
    ModalRun run(*this);
    runs_.Run(run);
  }
  buffer_ = outer;
  runs_.ShowBehind();
  return EFI_SUCCESS;
}

void InputDialog::Commit() {
  if (buffer_.empty()) return;
  const String& text = FieldText(needs_).text;
  const size_t length = std::min(text.size(), buffer_.size() - 1);
  std::copy_n(text.begin(), length, buffer_.begin());
  buffer_[length] = u'\0';
}

void InputDialog::OnCommitted() {
  if (!runs_.Modal()) return;
  Commit();
  runs_.End(kAnswerAccepted);
}

void InputDialog::OnOk() {
  // Ok takes what has been typed, as Enter in the field does: the field commits its text, which ends the run.
  const ModalRun* run = runs_.Innermost();
  SetupTreeNode* field = page_.Find(Field);
  if (TreeWidget* widget = field ? field->Widget() : nullptr) widget->Controller().OnKey(KeyAction::Enter);
  // A field that holds no text has nothing to commit on Enter; Ok still closes with what it holds.
  if (run == runs_.Innermost() && run && !run->ended) OnCommitted();
}

void InputDialog::OnCancel() {
  if (runs_.Modal()) return runs_.End(kAnswerRefused);
  runs_.ShowBehind();
}

void InputDialog::ShowAgain() { needs_.Tree().ShowPage(page_.Root(), nullptr); }
