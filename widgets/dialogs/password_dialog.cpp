#include "widgets/dialogs/password_dialog.h"

#include <algorithm>
#include <cstring>

#include "gui/tree/widget_needs.h"
#include "widgets/dialogs/dialog_look.h"

namespace {

using dialog_look::Box;
using dialog_look::ButtonRecord;
using dialog_look::PictureRecord;
using dialog_look::TextRecord;
namespace attr = dialog_look::attr;

enum PasswordObject : uint32_t {
  Root = 24,
  Backdrop,
  Band,
  Heading,
  Rows,
  CurrentRow,
  CurrentLabel,
  CurrentField,
  NewRow,
  NewLabel,
  NewField,
  ConfirmRow,
  ConfirmLabel,
  ConfirmField,
  Ok,
  Cancel,
};

enum PasswordStyle : uint32_t {
  RootStyle = 0x4000,
  BackdropStyle,
  BandStyle,
  HeadingStyle,
  RowsStyle,
  CurrentRowStyle,
  CurrentLabelStyle,
  CurrentFieldStyle,
  NewRowStyle,
  NewLabelStyle,
  NewFieldStyle,
  ConfirmRowStyle,
  ConfirmLabelStyle,
  ConfirmFieldStyle,
  OkStyle,
  CancelStyle,
};

namespace strings {
constexpr StringId kEnterPassword = 19;
constexpr StringId kInvalidPassword = 20;
constexpr StringId kEnterCurrent = 67;
constexpr StringId kCreateNew = 68;
constexpr StringId kConfirmNew = 69;
constexpr StringId kClearOldPassword = 70;
constexpr StringId kWrongCurrent = 175;
}  // namespace strings

constexpr ValueFormatKind kPasswordText{114};
constexpr NodeDataType kStringData{201};
constexpr ItemSubKind kPasswordRoot{0x10140};
constexpr ItemSubKind kPasswordField{0x10141};

constexpr char16_t kFirstPrintable = 0x20;
constexpr char16_t kLastPrintable = 0x7E;
constexpr char16_t kMask = u'*';

PasswordDialog* gPassword = nullptr;

void PasswordOkPressed(GuiItem&, uint64_t) {
  if (gPassword) gPassword->DlgPasswordOnOk();
}
void PasswordCancelPressed(GuiItem&, uint64_t) {
  if (gPassword) gPassword->DlgPasswordCancelPressed();
}

constexpr PageItemRecord Group(uint32_t id, uint32_t parent, uint32_t style) {
  return {.id = id, .parent = parent, .widget = WidgetTypeId::Group, .style = NodeStyleId{style}};
}
constexpr PageItemRecord Entry(uint32_t id, uint32_t parent, uint32_t style) {
  return {.id = id,
          .parent = parent,
          .widget = WidgetTypeId::EditBox,
          .format = kPasswordText,
          .style = NodeStyleId{style}};
}

constexpr PageItemRecord kPasswordTable[] = {
    {.id = Root, .widget = WidgetTypeId::PopupPage, .style = NodeStyleId{RootStyle}},
    PictureRecord(Backdrop, Root, BackdropStyle),
    PictureRecord(Band, Root, BandStyle),
    TextRecord(Heading, Root, HeadingStyle, strings::kEnterPassword),
    {.id = Rows, .parent = Root, .widget = WidgetTypeId::VerticalList, .style = NodeStyleId{RowsStyle}},
    Group(CurrentRow, Rows, CurrentRowStyle),
    TextRecord(CurrentLabel, CurrentRow, CurrentLabelStyle, strings::kEnterCurrent),
    Entry(CurrentField, CurrentRow, CurrentFieldStyle),
    Group(NewRow, Rows, NewRowStyle),
    TextRecord(NewLabel, NewRow, NewLabelStyle, strings::kCreateNew),
    Entry(NewField, NewRow, NewFieldStyle),
    Group(ConfirmRow, Rows, ConfirmRowStyle),
    TextRecord(ConfirmLabel, ConfirmRow, ConfirmLabelStyle, strings::kConfirmNew),
    Entry(ConfirmField, ConfirmRow, ConfirmFieldStyle),
    ButtonRecord(Ok, Root, OkStyle, confirm_strings::kOk, PasswordOkPressed),
    ButtonRecord(Cancel, Root, CancelStyle, confirm_strings::kCancel, PasswordCancelPressed),
};

constexpr PageObjectKind kPasswordKinds[] = {
    {.id = Root, .subKind = kPasswordRoot, .reportEdits = true},
    {.id = Heading, .subKind = kOwnTextById},
    {.id = CurrentLabel, .subKind = kOwnTextById},
    {.id = NewLabel, .subKind = kOwnTextById},
    {.id = ConfirmLabel, .subKind = kOwnTextById},
    {.id = CurrentField, .subKind = kPasswordField, .dataType = kStringData, .reportEdits = true},
    {.id = NewField, .subKind = kPasswordField, .dataType = kStringData, .reportEdits = true},
    {.id = ConfirmField, .subKind = kPasswordField, .dataType = kStringData, .reportEdits = true},
    {.id = Ok, .subKind = kOwnTextById},
    {.id = Cancel, .subKind = kOwnTextById},
};

constexpr uint32_t kFieldObjects[PasswordDialog::kFields] = {CurrentField, NewField, ConfirmField};

std::vector<StyleEntry> PasswordStyles() {
  constexpr uint32_t kHeadingFontSize = 25;
  constexpr uint32_t kBodyFontSize = 15;
  constexpr uint32_t kFieldInset = 10;
  constexpr int32_t kFieldLabelLeft = 5;
  constexpr uint32_t kRowSpacing = 10;
  dialog_look::DialogStyles styles;
  auto row = [&](uint32_t style, int32_t left, int32_t top, uint32_t width) {
    styles.Place(style, {left, top, width}).With(attr::kSpacingX, kRowSpacing).With(attr::kSpacingY, kRowSpacing);
  };
  auto field = [&](uint32_t style, Box box) {
    styles.Entry(style, box, kBodyFontSize, kFieldLabelLeft)
        .With(widget_attr::kInsetLeft, kFieldInset)
        .With(widget_attr::kInsetTop, kFieldInset);
  };
  styles.Place(RootStyle, {0, 0, dialog_look::kScreenWidth, dialog_look::kScreenHeight})
      .Backdrop(BackdropStyle)
      .Band(BandStyle, 229, 350)
      .Text(HeadingStyle, Box{200, 244, 600}, kHeadingFontSize)
      .Place(RowsStyle, {200, 350, 900, 700});
  row(CurrentRowStyle, 50, 380, 800);
  styles.Text(CurrentLabelStyle, Box{200, 380, 200}, kBodyFontSize);
  field(CurrentFieldStyle, Box{0, 0, 280, 30});
  row(NewRowStyle, 50, 450, 600);
  styles.Text(NewLabelStyle, Box{100, 450, 200}, kBodyFontSize);
  field(NewFieldStyle, Box{300, 450, 280, 30});
  row(ConfirmRowStyle, 50, 500, 600);
  styles.Text(ConfirmLabelStyle, Box{100, 500, 200}, kBodyFontSize);
  field(ConfirmFieldStyle, Box{0, 0, 280, 30});
  styles.Button(OkStyle, Box{500, 526, 100, 36}, kBodyFontSize)
      .Button(CancelStyle, Box{636, 526, 100, 36}, kBodyFontSize);
  return styles.Table();
}

// a-z become A-Z.
void UpperCase(String& text) {
  for (char16_t& character : text)
    if (character >= u'a' && character <= u'z') character = static_cast<char16_t>(character - u'a' + u'A');
}

// The text as the question's value: its UTF-16 units, zero-padded or cut to `width` bytes.
std::vector<uint8_t> ValueOf(StringView text, size_t width) {
  std::vector<uint8_t> value(width, 0);
  std::memcpy(value.data(), text.data(), std::min(width, text.size() * sizeof(char16_t)));
  return value;
}

void Wipe(std::vector<uint8_t>& bytes) {
  std::fill(bytes.begin(), bytes.end(), uint8_t{0});
  bytes.clear();
}

void Wipe(String& text) {
  std::fill(text.begin(), text.end(), u'\0');
  text.clear();
}

}  // namespace

void SecretText::Wipe() { ::Wipe(text_); }

void SecretText::RemoveLast() {
  if (text_.empty()) return;
  text_.back() = u'\0';
  text_.pop_back();
}

PasswordDialog::PasswordDialog(DialogNeeds& needs, PasswordNeeds& passwords, ConfirmDialog& confirm)
    : needs_(needs), passwords_(passwords), confirm_(confirm) {
  gPassword = this;
}

PasswordDialog::~PasswordDialog() {
  if (gPassword == this) gPassword = nullptr;
}

void PasswordDialog::DlgPasswordBuild() {
  DlgPasswordClearFields();
  page_.TreePageFree(needs_.Tree());
  const std::vector<StyleEntry> styles = PasswordStyles();
  Result<BuiltPage> built =
      PageBuild({.records = kPasswordTable, .kinds = kPasswordKinds, .styles = styles}, needs_.Scale());
  if (built) page_ = std::move(*built);
}

bool PasswordDialog::PasswordIsSet(const Control& question) {
  std::vector<uint8_t> stored(passwords_.ValueWidth(question), 0);
  if (Failed(passwords_.ReadStored(question, stored))) return false;
  const bool set = std::ranges::any_of(stored, [](uint8_t byte) { return byte != 0; });
  Wipe(stored);
  return set;
}

void PasswordDialog::DlgPasswordBindControl(const GuiItem& question) {
  bound_ = question;
  question_ = question.EngineControl();
  if (!page_ || !question_) return;
  TreeForEach(*page_.Root(), [](SetupTreeNode& node) { node.RaiseTo(NodeUpdateLevel::Content); });
  for (uint32_t id : kFieldObjects) {
    SetupTreeNode* field = page_.Find(id);
    *field->item = question;
    field->item->subKind = ItemSubKind::Value;
    field->item->valueText.clear();
  }
  // A disk's question has a password when the disk can check one: its security is on.
  passwordWasSet_ = passwords_.IsDiskQuestion(*question_) ? passwords_.DiskCheck(*question_, StringView(), false)
                                                          : PasswordIsSet(*question_);
  if (passwordWasSet_) return;
  // Nothing to ask for: the current-password row shows neither label nor field.
  SetupTreeNode* label = page_.Find(CurrentLabel);
  label->item->OwnData()->value = 0;
  label->updateLevel = NodeUpdateLevel::None;
  SetupTreeNode* field = page_.Find(CurrentField);
  field->item->state = ItemState::Hidden;
  field->updateLevel = NodeUpdateLevel::State;
}

void PasswordDialog::Open(const GuiItem& question) {
  DlgPasswordBuild();
  DlgPasswordBindControl(question);
  needs_.Tree().ShowPage(page_.Root(), page_.Root() ? page_.Root()->item.get() : nullptr);
}

void PasswordDialog::ShowMasked(Field field) {
  SetupTreeNode* node = page_.Find(kFieldObjects[static_cast<size_t>(field)]);
  if (!node) return;
  // The field shows a star for each character; the characters themselves never reach a widget.
  const String stars(entered_[static_cast<size_t>(field)].Size(), kMask);
  std::vector<uint8_t> bytes = ValueOf(stars, (stars.size() + 1) * sizeof(char16_t));
  node->item->valueText = bytes;
  if (TreeWidget* widget = node->Widget()) {
    widget->SetValueText(bytes);
    widget->Refresh();
  }
}

void PasswordDialog::DlgPasswordTypeChar(const GuiItem& focused, char16_t character, bool backspace) {
  if (!page_ || !question_) return;
  for (size_t at = 0; at < kFields; ++at) {
    SetupTreeNode* node = page_.Find(kFieldObjects[at]);
    if (!node || node->item.get() != &focused) continue;
    SecretText& text = entered_[at];
    if (backspace) {
      text.RemoveLast();
    } else {
      if (character < kFirstPrintable || character > kLastPrintable) return;
      if (text.Size() >= passwords_.ValueWidth(*question_) / sizeof(char16_t)) return;
      text.Append(character);
    }
    return ShowMasked(static_cast<Field>(at));
  }
}

Status PasswordDialog::Store(const Control& question, StringView password, Bytes value) {
  passwords_.BackupValues(question, value);
  Status status = passwords_.DiskTake(question, password);
  // A disk that refuses the password keeps its old one: the disk's state in the cache must not say otherwise.
  if (Failed(status) && !passwords_.IsDiskQuestion(question)) status = passwords_.WriteStored(question, value);
  passwords_.DiskPageRefresh();
  if (Succeeded(status)) passwords_.ValueUpdate(question);
  return status;
}

PasswordResult PasswordDialog::DlgPasswordValidate() {
  if (!question_) return PasswordResult::Invalid;
  const Control& question = *question_;
  const size_t width = passwords_.ValueWidth(question);
  const size_t widthChars = width / sizeof(char16_t);
  std::array<String, kFields> texts;
  for (size_t at = 0; at < kFields; ++at) {
    const StringView entered = entered_[at].View();
    texts[at].assign(entered.substr(0, std::min(entered.size(), widthChars)));
    if (passwords_.CaseInsensitive(question)) UpperCase(texts[at]);
  }
  auto wipe = [&] {
    for (String& text : texts) Wipe(text);
  };
  const String& current = texts[static_cast<size_t>(Field::Current)];
  const String& created = texts[static_cast<size_t>(Field::New)];
  const String& confirmed = texts[static_cast<size_t>(Field::Confirm)];
  const bool disk = passwords_.IsDiskQuestion(question);
  const bool encoded = passwords_.StoresEncoded(question);

  PasswordResult result = PasswordResult::Invalid;
  if (!current.empty()) {
    bool matches = false;
    if (disk) {
      matches = passwords_.DiskCheck(question, current, true);
    } else {
      std::vector<uint8_t> stored(width, 0);
      std::vector<uint8_t> typed = ValueOf(current, width);
      if (encoded) {
        Result<std::vector<uint8_t>> encodedTyped = passwords_.Encode(typed);
        Wipe(typed);
        if (encodedTyped) typed = std::move(*encodedTyped);
        typed.resize(width, 0);
      }
      matches = Succeeded(passwords_.ReadStored(question, stored)) && stored == typed;
      Wipe(stored);
      Wipe(typed);
    }
    if (!matches) {
      wipe();
      passwordWasSet_ = false;
      return PasswordResult::WrongCurrent;
    }
    if (created.empty() && confirmed.empty() && !disk) {
      wipe();
      passwordWasSet_ = false;
      return PasswordResult::ClearRequested;
    }
  } else if (passwordWasSet_) {
    wipe();
    passwordWasSet_ = false;
    return PasswordResult::Invalid;
  }

  const size_t shortest = passwords_.MinimumLength(question);
  const size_t longest = passwords_.MaximumLength(question);
  auto fits = [&](const String& text) { return text.size() >= shortest && text.size() <= longest; };
  if (fits(created) && fits(confirmed) && created == confirmed) {
    std::vector<uint8_t> value = ValueOf(confirmed, width);
    if (encoded && !confirmed.empty()) {
      Result<std::vector<uint8_t>> encodedValue = passwords_.Encode(value);
      Wipe(value);
      if (encodedValue) value = std::move(*encodedValue);
      value.resize(width, 0);
    }
    result = Succeeded(Store(question, confirmed, value)) ? PasswordResult::Stored : PasswordResult::NotStored;
    Wipe(value);
  }
  wipe();
  passwordWasSet_ = false;
  return result;
}

void PasswordDialog::DlgPasswordClearFields() {
  for (SecretText& text : entered_) text.Wipe();
}

void PasswordDialog::ShowBehind() {
  SetupTree& tree = needs_.Tree();
  tree.ShowPage(tree.CurrentRoot(), tree.CurrentFocusItem());
}

void PasswordDialog::Ask(StringId title, StringId message, DialogAction action) {
  confirm_.DlgConfirmSetup({title, message}, static_cast<uint32_t>(action));
  needs_.Tree().ShowPage(confirm_.Root(), nullptr);
}

void PasswordDialog::DlgPasswordOnOk() {
  const PasswordResult result = DlgPasswordValidate();
  DlgPasswordClearFields();
  switch (result) {
    case PasswordResult::Stored: passwords_.RefreshWorkPage(); return ShowBehind();
    case PasswordResult::ClearRequested:
      return Ask(confirm_strings::kWarning, strings::kClearOldPassword, DialogAction::ClearPassword);
    case PasswordResult::Invalid:
    case PasswordResult::NotStored:
      return Ask(confirm_strings::kError, strings::kInvalidPassword, DialogAction::PasswordRetry);
    case PasswordResult::WrongCurrent:
      return Ask(confirm_strings::kError, strings::kWrongCurrent, DialogAction::PasswordRetry);
  }
}

void PasswordDialog::DlgPasswordCancelPressed() {
  DlgPasswordClearFields();
  ShowBehind();
}

void PasswordDialog::OnConfirmAnswer(DialogAction action, bool accepted) {
  if (action == DialogAction::ClearPassword && accepted && question_) {
    // A zeroed value of the question's width clears the password.
    const std::vector<uint8_t> cleared(passwords_.ValueWidth(*question_), 0);
    const bool stored = Succeeded(Store(*question_, StringView(), cleared));
    if (!stored) return Ask(confirm_strings::kError, strings::kInvalidPassword, DialogAction::PasswordRetry);
    passwords_.RefreshWorkPage();
    return ShowBehind();
  }
  if (action == DialogAction::PasswordRetry && !accepted) return ShowBehind();
  // Back to the dialog, for the same question.
  entered_[static_cast<size_t>(Field::Current)].Wipe();
  if (bound_) DlgPasswordBindControl(*bound_);
  needs_.Tree().ShowPage(page_.Root(), page_.Root() ? page_.Root()->item.get() : nullptr);
}
