// The graphical dialogs as the framework reaches them: the post manager's message, popup and progress boxes while
// setup runs, the dialog pages that the setup tree shows, and the state of the modal runs that the main loop and the
// widget events read.
#pragma once

#include "gui/needs/widgets.h"
#include "widgets/dialogs/confirm_dialog.h"
#include "widgets/dialogs/dialog_needs.h"
#include "widgets/dialogs/input_dialog.h"
#include "widgets/dialogs/modal_run.h"
#include "widgets/dialogs/password_dialog.h"
#include "widgets/dialogs/popup_list_dialog.h"
#include "widgets/dialogs/progress_dialog.h"

// Whether the pages' containers and drop-downs are at rest; the widgets that slide implement it.
class SlideState {
 public:
  virtual bool SlideIdle() const = 0;

 protected:
  ~SlideState() = default;
};

class GuiDialogs final : public GuiWidgetNeeds, DialogActionSink {
 public:
  GuiDialogs(DialogNeeds& needs, PasswordNeeds& passwords, const SlideState* slides = nullptr);
  GuiDialogs(const GuiDialogs&) = delete;
  GuiDialogs& operator=(const GuiDialogs&) = delete;

  // ---- The post manager's boxes.
  Status DlgMessageBoxText(const char16_t* title, const char16_t* message, uint8_t type, uint8_t* chosen) override;
  Status GuiPostPopupSelect(HiiHandle hii, StringId title, StringId help, ControlPopupItem* items, uint16_t count,
                            uint16_t* index) override;
  Status GuiPostProgress(uint8_t operation, const char16_t* title, const char16_t* message, const char16_t* legend,
                         uint64_t percentage, void** box, BoxKeyRecord* key) override;

  // ---- The dialog pages.
  void DlgConfirmBuild() override { confirm_.DlgConfirmBuild(); }
  void DlgPasswordBuild() override { password_.DlgPasswordBuild(); }
  void DlgPopupListBuild() override { popup_.DlgPopupListBuild(); }
  void DlgProgressBuild() override { progress_.DlgProgressBuild(); }
  SetupTreeNode* DlgConfirmRoot() override { return confirm_.Root(); }
  SetupTreeNode* DlgPasswordRoot() override { return password_.Root(); }
  SetupTreeNode* DlgPopupListRoot() override { return popup_.Root(); }
  void DlgConfirmSetup(const MsgBoxRecord& message, uint32_t action) override {
    confirm_.DlgConfirmSetup(message, action);
  }

  bool ModalSinglePass() const override { return runs_.SinglePass(); }
  // The update utility turns the loop once for each of its steps while it flashes.
  void SetModalSinglePass(bool on) { runs_.SetSinglePass(on); }
  bool SlideIdle() const override { return !slides_ || slides_->SlideIdle(); }

  // ---- For the widget events: a dialog runs modally; Escape ends the innermost one without an answer.
  bool DialogModal() const override { return runs_.Modal(); }
  void ModalQuit() override { runs_.End(kAnswerRefused); }
  void PasswordDialogOpen(const GuiItem& question) override { password_.Open(question); }
  void PasswordTypeChar(const GuiItem& focused, char16_t character, bool backspace) override {
    password_.DlgPasswordTypeChar(focused, character, backspace);
  }
  void PopupListRebuild(const GuiItem& item) override;
  void PopupListClearItems() override { popup_.DlgPopupListClearItems(); }

  ConfirmDialog& Confirm() { return confirm_; }
  PopupListDialog& PopupList() { return popup_; }
  ProgressDialog& Progress() { return progress_; }
  PasswordDialog& Password() { return password_; }
  InputDialog& Input() { return input_; }

 private:
  void OnDialogAction(DialogAction action, bool accepted) override;

  const SlideState* slides_;
  ModalRuns runs_;
  ConfirmDialog confirm_;
  PopupListDialog popup_;
  ProgressDialog progress_;
  PasswordDialog password_;
  InputDialog input_;
};
