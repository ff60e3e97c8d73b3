// The confirm dialog: a title, a message and two buttons over the dimmed page. The pages fill it with a message and
// an action and show it; their action runs when a button is pressed. The message box is the same dialog run
// modally: Ok only, Yes and No, or Ok and Cancel, answering 0 for Ok or Yes and 1 for Cancel, No or Escape.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/needs/widgets.h"
#include "widgets/dialogs/dialog_needs.h"
#include "widgets/dialogs/modal_run.h"
#include "widgets/layout/page_layout.h"

// The action codes that the dialogs' own buttons carry; the pages' actions have others.
enum class DialogAction : uint32_t {
  ClearPassword = 18,
  PasswordRetry = 19,
  NoFile = 21,
  MessageBox = 22,
};

// Message-box types: Ok only, Yes and No; any other is Ok and Cancel.
inline constexpr uint8_t kBoxOk = 1;
inline constexpr uint8_t kBoxYesNo = 3;

// The program's own strings of the confirm dialog.
namespace confirm_strings {
inline constexpr StringId kOk = 56;
inline constexpr StringId kCancel = 57;
inline constexpr StringId kYes = 58;
inline constexpr StringId kNo = 59;
inline constexpr StringId kError = 71;
inline constexpr StringId kWarning = 72;
inline constexpr StringId kNoValidFile = 176;
}  // namespace confirm_strings

// Where the buttons of the dialogs' own actions (the password's questions) go.
class DialogActionSink {
 public:
  virtual void OnDialogAction(DialogAction action, bool accepted) = 0;

 protected:
  ~DialogActionSink() = default;
};

class ConfirmDialog {
 public:
  ConfirmDialog(DialogNeeds& needs, ModalRuns& runs, DialogActionSink& sink);
  ConfirmDialog(const ConfirmDialog&) = delete;
  ~ConfirmDialog();

  // Builds the dialog with Ok and Cancel.
  void DlgConfirmBuild();
  // Null until built.
  SetupTreeNode* Root() const { return page_.Root(); }
  // Fills the dialog with the message, "Ok" and "Cancel", and `action` on both buttons, without showing it.
  void DlgConfirmSetup(const MsgBoxRecord& message, uint32_t action);

  // The modal message box; its answer.
  uint32_t DlgMessageBoxRun(const MsgBoxRecord& message, uint8_t type);
  // The message box over two strings of the program's own package.
  Status DlgMessageBoxTokens(StringId title, StringId message, uint8_t type, uint8_t* answer);
  // The message box over a title string and a message text, or over two texts (the post manager's message box).
  Status DlgMessageBoxTokenText(StringId title, const char16_t* message, uint8_t type, uint8_t* answer);
  Status DlgMessageBoxText(const char16_t* title, const char16_t* message, uint8_t type, uint8_t* answer);

  // The answer of the last message box: 1 from the moment one opens until a button answers it.
  uint32_t MsgBoxAnswer() const { return lastAnswer_; }

  // A button was pressed.
  void OnButton(GuiItem& item, bool accepted);

 private:
  enum class Buttons : uint8_t { OkCancel, OkOnly, YesNo };
  class BoxRun;

  static Buttons ButtonsOf(uint8_t type);
  void BuildWith(Buttons buttons);
  void Fill(const MsgBoxRecord& message, uint32_t action, Buttons buttons);
  // The two tokens that the texts of a box at the present depth are kept under.
  MsgBoxRecord& TextTokens();

  DialogNeeds& needs_;
  ModalRuns& runs_;
  DialogActionSink& sink_;
  BuiltPage page_;
  Buttons built_ = Buttons::OkCancel;
  uint32_t lastAnswer_ = kAnswerRefused;
  // One pair of tokens for each depth of boxes inside boxes, reused by every later box at that depth.
  std::vector<MsgBoxRecord> textTokens_;
};
