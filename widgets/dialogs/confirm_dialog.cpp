#include "widgets/dialogs/confirm_dialog.h"

#include "widgets/dialogs/dialog_look.h"

namespace {

using dialog_look::Box;
using dialog_look::ButtonRecord;
using dialog_look::PictureRecord;
using dialog_look::TextRecord;

enum ConfirmObject : uint32_t { Root = 62, Backdrop, Band, Title, Message, Ok, Cancel };

// The styles of the confirm dialog; the Ok button's is also found by its id.
enum ConfirmStyle : uint32_t {
  RootStyle = 0x1000,
  BackdropStyle,
  BandStyle,
  TitleStyle,
  MessageStyle,
  OkStyle,
  CancelStyle,
};

constexpr ItemSubKind kConfirmRoot{0x10100};
constexpr StringId kNoTitle = 0xFFFF;

// The buttons sit side by side at the band's foot; alone, Ok moves towards the middle.
constexpr int32_t kOkLeft = 520;
constexpr int32_t kOkAloneLeft = 480;
constexpr int32_t kCancelLeft = 660;
constexpr int32_t kButtonTop = 534;
constexpr uint32_t kButtonWidth = 130;
constexpr uint32_t kButtonHeight = 35;
constexpr uint32_t kTitleFontSize = 18;
constexpr uint32_t kBodyFontSize = 14;

ConfirmDialog* gConfirm = nullptr;

void ConfirmOkPressed(GuiItem& item, uint64_t) {
  if (gConfirm) gConfirm->OnButton(item, true);
}
void ConfirmCancelPressed(GuiItem& item, uint64_t) {
  if (gConfirm) gConfirm->OnButton(item, false);
}

constexpr PageItemRecord kConfirmTable[] = {
    {.id = Root, .widget = WidgetTypeId::PopupPage, .style = NodeStyleId{RootStyle}},
    PictureRecord(Backdrop, Root, BackdropStyle),
    PictureRecord(Band, Root, BandStyle),
    TextRecord(Title, Root, TitleStyle),
    TextRecord(Message, Root, MessageStyle),
    ButtonRecord(Ok, Root, OkStyle, confirm_strings::kOk, ConfirmOkPressed),
    ButtonRecord(Cancel, Root, CancelStyle, confirm_strings::kCancel, ConfirmCancelPressed),
};
// Without its last record, the table has no Cancel button.
constexpr size_t kOkOnlyRecords = std::size(kConfirmTable) - 1;

constexpr PageObjectKind kConfirmKinds[] = {
    {.id = Root, .subKind = kConfirmRoot, .reportEdits = true},
    {.id = Title, .subKind = kOwnTextById},
    {.id = Message, .subKind = kOwnTextById},
    {.id = Ok, .subKind = kOwnTextById},
    {.id = Cancel, .subKind = kOwnTextById},
};

std::vector<StyleEntry> ConfirmStyles(int32_t okLeft) {
  dialog_look::DialogStyles styles;
  styles.Place(RootStyle, {0, 0, dialog_look::kScreenWidth, dialog_look::kScreenHeight})
      .Backdrop(BackdropStyle)
      .Band(BandStyle, 229, 350)
      .Text(TitleStyle, Box{225, 239, 600}, kTitleFontSize)
      .Text(MessageStyle, Box{225, 279, 600}, kBodyFontSize)
      .Button(OkStyle, Box{okLeft, kButtonTop, kButtonWidth, kButtonHeight}, kBodyFontSize)
      .Button(CancelStyle, Box{kCancelLeft, kButtonTop, kButtonWidth, kButtonHeight}, kBodyFontSize);
  return styles.Table();
}

// The item's action code rides above its string id.
constexpr unsigned kActionShift = 32;

void SetText(SetupTreeNode* node, StringId text, uint32_t action) {
  if (!node || !node->item) return;
  OwnItemData* data = node->item->OwnData();
  if (!data) return;
  data->value = (uint64_t{action} << kActionShift) | text;
  node->RaiseTo(NodeUpdateLevel::ValueText);
}

uint32_t ActionOf(const GuiItem& item) {
  const OwnItemData* data = item.OwnData();
  return data ? static_cast<uint32_t>(data->value >> kActionShift) : 0;
}

}  // namespace

// A message box while it is up: what it shows, so that it comes back after a box opened inside it.
class ConfirmDialog::BoxRun final : public ModalDialog {
 public:
  BoxRun(ConfirmDialog& dialog, const MsgBoxRecord& message, Buttons buttons)
      : dialog_(dialog), message_(message), buttons_(buttons) {}

  void ShowAgain() override {
    dialog_.BuildWith(buttons_);
    dialog_.Fill(message_, static_cast<uint32_t>(DialogAction::MessageBox), buttons_);
    dialog_.needs_.Tree().ShowPage(dialog_.Root(), nullptr);
  }

 private:
  ConfirmDialog& dialog_;
  MsgBoxRecord message_;
  Buttons buttons_;
};

ConfirmDialog::ConfirmDialog(DialogNeeds& needs, ModalRuns& runs, DialogActionSink& sink)
    : needs_(needs), runs_(runs), sink_(sink) {
  gConfirm = this;
}

ConfirmDialog::~ConfirmDialog() {
  if (gConfirm == this) gConfirm = nullptr;
}

void ConfirmDialog::DlgConfirmBuild() { BuildWith(Buttons::OkCancel); }

void ConfirmDialog::BuildWith(Buttons buttons) {
  // Yes and No are the two buttons of Ok and Cancel with other words: the same tree serves both.
  if (buttons == Buttons::YesNo) buttons = Buttons::OkCancel;
  if (page_ && built_ == buttons) return;
  page_.TreePageFree(needs_.Tree());
  const bool okOnly = buttons == Buttons::OkOnly;
  const std::vector<StyleEntry> styles = ConfirmStyles(okOnly ? kOkAloneLeft : kOkLeft);
  const std::span<const PageItemRecord> records(kConfirmTable, okOnly ? kOkOnlyRecords : std::size(kConfirmTable));
  Result<BuiltPage> built = PageBuild({.records = records, .kinds = kConfirmKinds, .styles = styles}, needs_.Scale());
  if (!built) return;
  page_ = std::move(*built);
  built_ = buttons;
}

void ConfirmDialog::Fill(const MsgBoxRecord& message, uint32_t action, Buttons buttons) {
  const bool yesNo = buttons == Buttons::YesNo;
  SetText(page_.Find(Title), message.title == 0 ? kNoTitle : message.title, 0);
  SetText(page_.Find(Message), message.message, 0);
  SetText(page_.Find(Ok), yesNo ? confirm_strings::kYes : confirm_strings::kOk, action);
  SetText(page_.Find(Cancel), yesNo ? confirm_strings::kNo : confirm_strings::kCancel, action);
}

void ConfirmDialog::DlgConfirmSetup(const MsgBoxRecord& message, uint32_t action) {
  // A box with Ok alone leaves the dialog with both buttons again; the pages always find two.
  if (!page_ || built_ != Buttons::OkCancel) BuildWith(Buttons::OkCancel);
  if (!page_) return;
  Fill(message, action, Buttons::OkCancel);
}

ConfirmDialog::Buttons ConfirmDialog::ButtonsOf(uint8_t type) {
  if (type == kBoxOk) return Buttons::OkOnly;
  if (type == kBoxYesNo) return Buttons::YesNo;
  return Buttons::OkCancel;
}

uint32_t ConfirmDialog::DlgMessageBoxRun(const MsgBoxRecord& message, uint8_t type) {
  lastAnswer_ = kAnswerRefused;
  const Buttons buttons = ButtonsOf(type);
  BoxRun box(*this, message, buttons);
  box.ShowAgain();
  // Without a dialog nothing could end the loop.
  if (!page_) return lastAnswer_;
  ModalRun run(box);
  runs_.Run(run);
  lastAnswer_ = run.answer;
  if (buttons == Buttons::OkOnly) BuildWith(Buttons::OkCancel);
  runs_.ShowBehind();
  return lastAnswer_;
}

MsgBoxRecord& ConfirmDialog::TextTokens() {
  const size_t depth = runs_.Depth();
  if (textTokens_.size() <= depth) textTokens_.resize(depth + 1);
  return textTokens_[depth];
}

namespace {
Status StoreAnswer(uint32_t answer, uint8_t* out) {
  if (out) *out = static_cast<uint8_t>(answer);
  return EFI_SUCCESS;
}
}  // namespace

Status ConfirmDialog::DlgMessageBoxTokens(StringId title, StringId message, uint8_t type, uint8_t* answer) {
  return StoreAnswer(DlgMessageBoxRun({title, message}, type), answer);
}

Status ConfirmDialog::DlgMessageBoxTokenText(StringId title, const char16_t* message, uint8_t type, uint8_t* answer) {
  MsgBoxRecord& tokens = TextTokens();
  tokens.message = needs_.UpdateString(tokens.message, message ? StringView(message) : StringView());
  return StoreAnswer(DlgMessageBoxRun({title, tokens.message}, type), answer);
}

Status ConfirmDialog::DlgMessageBoxText(const char16_t* title, const char16_t* message, uint8_t type, uint8_t* answer) {
  MsgBoxRecord& tokens = TextTokens();
  tokens.title = needs_.UpdateString(tokens.title, title ? StringView(title) : StringView());
  tokens.message = needs_.UpdateString(tokens.message, message ? StringView(message) : StringView());
  const MsgBoxRecord texts = tokens;
  return StoreAnswer(DlgMessageBoxRun(texts, type), answer);
}

void ConfirmDialog::OnButton(GuiItem& item, bool accepted) {
  const uint32_t action = ActionOf(item);
  switch (static_cast<DialogAction>(action)) {
    case DialogAction::MessageBox:
      if (runs_.Modal()) return runs_.End(accepted ? kAnswerAccepted : kAnswerRefused);
      return runs_.ShowBehind();
    case DialogAction::NoFile: return runs_.ShowBehind();
    case DialogAction::ClearPassword:
    case DialogAction::PasswordRetry: return sink_.OnDialogAction(static_cast<DialogAction>(action), accepted);
  }
  needs_.ConfirmAction(action, accepted);
}
