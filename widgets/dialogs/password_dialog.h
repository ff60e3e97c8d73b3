// The password dialog: it edits a password question of the forms. It asks for the current password when one is
// set and for the new one twice, checks them against the question's rules and stores the new password. It is an
// ordinary page that its buttons close; its questions ("Clear Old Password. Continue?", the errors) go through the
// confirm dialog. Typed passwords live only in the dialog, and are wiped as soon as they have been used.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "forms/setup_data.h"
#include "widgets/dialogs/confirm_dialog.h"
#include "widgets/dialogs/dialog_needs.h"
#include "widgets/layout/page_layout.h"

// What the password dialog asks of the engine about the question it edits.
class PasswordNeeds {
 public:
  // The question's value width in bytes, and its shortest and longest password in characters.
  virtual uint16_t ValueWidth(const Control& question) = 0;
  virtual uint16_t MinimumLength(const Control& question) = 0;
  virtual uint16_t MaximumLength(const Control& question) = 0;
  // The stored value, `ValueWidth` bytes at the question's place in the variable cache, and a write there.
  virtual Status ReadStored(const Control& question, MutableBytes out) = 0;
  virtual Status WriteStored(const Control& question, Bytes value) = 0;
  // Setup and disk passwords compare without regard to letter case.
  virtual bool CaseInsensitive(const Control& question) = 0;
  // The question stores its password encoded, and the encoding of a password of `ValueWidth` bytes.
  virtual bool StoresEncoded(const Control& question) = 0;
  virtual Result<std::vector<uint8_t>> Encode(Bytes password) = 0;
  // For a question of the disks' security: the disk checks a password (none: whether one is needed at all), takes
  // a new one (success when it did), and its page is shown anew.
  virtual bool IsDiskQuestion(const Control& question) = 0;
  virtual bool DiskCheck(const Control& question, StringView password, bool final) = 0;
  virtual Status DiskTake(const Control& question, StringView password) = 0;
  virtual void DiskPageRefresh() = 0;
  // Before a write: the value before and after, for the owning driver's callback; after it, the driver hears of it.
  virtual void BackupValues(const Control& question, Bytes newValue) = 0;
  virtual void ValueUpdate(const Control& question) = 0;
  // The rows of the page behind show their values anew.
  virtual void RefreshWorkPage() = 0;

 protected:
  ~PasswordNeeds() = default;
};

// What the validation of the entries found.
enum class PasswordResult : uint8_t {
  Stored = 1,
  ClearRequested = 2,
  Invalid = 3,
  WrongCurrent = 4,
  // Neither the disk nor the variable cache took the new password.
  NotStored = 5,
};

// A typed password: its characters are overwritten before their memory goes.
class SecretText {
 public:
  SecretText() = default;
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;
  ~SecretText() { Wipe(); }

  void Wipe();
  void Append(char16_t character) { text_.push_back(character); }
  void RemoveLast();
  StringView View() const { return text_; }
  size_t Size() const { return text_.size(); }
  bool Empty() const { return text_.empty(); }

 private:
  String text_;
};

class PasswordDialog {
 public:
  // The fields: current, new and confirmation.
  enum class Field : uint8_t { Current, New, Confirm };
  static constexpr size_t kFields = 3;

  PasswordDialog(DialogNeeds& needs, PasswordNeeds& passwords, ConfirmDialog& confirm);
  PasswordDialog(const PasswordDialog&) = delete;
  ~PasswordDialog();

  // Builds a fresh dialog; the entered texts go.
  void DlgPasswordBuild();
  SetupTreeNode* Root() const { return page_.Root(); }
  // Binds the dialog to a password question: each field shows a copy of the question's item, and the current
  // password is asked for only when one is set.
  void DlgPasswordBindControl(const GuiItem& question);
  // Builds, binds and shows the dialog for the question.
  void Open(const GuiItem& question);
  // Whether a password is stored for the question: any unit of its value that is not zero.
  bool PasswordIsSet(const Control& question);

  // A key for the field that shows `focused`: a printable character is appended while the field has room,
  // a backspace removes the last one. Other keys and other items are ignored.
  void DlgPasswordTypeChar(const GuiItem& focused, char16_t character, bool backspace);
  // The entries against the question's rules, and the store when they pass. The entries stay.
  PasswordResult DlgPasswordValidate();

  // The buttons.
  void DlgPasswordOnOk();
  void DlgPasswordCancelPressed();
  // The answer to the question that Ok asked through the confirm dialog.
  void OnConfirmAnswer(DialogAction action, bool accepted);

  StringView Entered(Field field) const { return entered_[static_cast<size_t>(field)].View(); }

 private:
  void DlgPasswordClearFields();
  void ShowBehind();
  // A disk's question gives the password to the disk alone; any other question's `value` goes into the variable
  // cache.
  Status Store(const Control& question, StringView password, Bytes value);
  void Ask(StringId title, StringId message, DialogAction action);
  void ShowMasked(Field field);

  DialogNeeds& needs_;
  PasswordNeeds& passwords_;
  ConfirmDialog& confirm_;
  BuiltPage page_;
  const Control* question_ = nullptr;
  std::optional<GuiItem> bound_;
  bool passwordWasSet_ = false;
  std::array<SecretText, kFields> entered_;
};
