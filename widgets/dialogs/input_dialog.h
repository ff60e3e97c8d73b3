// The text-input dialog: a title, a prompt and one entry field over the dimmed page, run modally. Ok or Enter in
// the field write the text into the caller's buffer, Cancel and Escape leave the buffer as it was. The field takes
// at most one character less than the buffer holds, so that the text and its terminating zero always fit.
#pragma once

#include <cstdint>
#include <span>

#include "widgets/dialogs/dialog_needs.h"
#include "widgets/dialogs/modal_run.h"
#include "widgets/layout/page_layout.h"

class InputDialog final : public ModalDialog {
 public:
  InputDialog(DialogNeeds& needs, ModalRuns& runs);
  InputDialog(const InputDialog&) = delete;
  ~InputDialog();

  // Asks for a line of text. The title and prompt are strings of `hii`; without a package the dialog shows its own
  // ("Edit Box", "Please input.............."). `buffer` holds the starting text up to its first zero. Always
  // success.
  Status DlgInputBox(HiiHandle hii, StringId title, StringId prompt, std::span<char16_t> buffer);
  SetupTreeNode* Root() const { return page_.Root(); }

  // The field reported its text, Ok or Cancel was pressed.
  void OnCommitted();
  void OnOk();
  void OnCancel();

  void ShowAgain() override;

 private:
  void DlgInputBuild();
  void Commit();

  DialogNeeds& needs_;
  ModalRuns& runs_;
  BuiltPage page_;
  // The caller's buffer while a box is up; empty otherwise.
  std::span<char16_t> buffer_;
};
