// The actions that end setup or change every setting at once: saving, leaving with or without saving, the previous
// values, the optimized and the user's defaults, a reset. Each first asks through the shared confirm dialog, which
// carries the action's code on its buttons; Ok then runs the code's exit action and Cancel goes back to the page the
// question came from. Controls reach the actions by code through the action table.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "gui/needs/widgets.h"
#include "pages/exit/exit_commit.h"

struct SetupTreeNode;

// The codes of the actions; the confirm dialog carries them on its buttons. The password and file questions and the
// message box (18, 19, 21, 22) are the dialogs' own and never reach the pages. There is no code 8.
enum class ExitAction : uint32_t {
  SaveAndExit = 1,
  ExitWithoutSaving = 2,
  SaveValues = 3,
  PreviousValues = 4,
  OptimizedDefaults = 5,
  SaveUserDefaults = 6,
  RestoreUserDefaults = 7,
  SaveAndReset = 9,
  ResetWithoutSaving = 10,
  BootOrderSaveAndExit = 15,  // the boot-order page's way back
  AdvancedExit = 16,          // ESC on the Advanced page
  Information = 20,           // the general help, the secure-boot warning
  BbsMenuBack = 24,           // the BBS menu page's way back
  FlashUtility = 0x27,        // only in the action table: it asks nothing first
};

// The pages that the actions tell apart.
enum class SetupPageKind : uint8_t { Advanced, Brisk, Front, BootOrder, BbsMenu, Other };

// A BootOrder reordered on a boot list and not yet applied, with the cached BootOrder that it was made from: when
// the cache no longer holds that order, a later edit, a discard or the defaults changed it, and the reordering is
// stale.
class PendingBootOrder {
 public:
  void Set(std::vector<uint8_t> order, std::vector<uint8_t> madeFrom) {
    pending_ = Entry{std::move(order), std::move(madeFrom)};
  }
  void Drop() { pending_.reset(); }
  bool Pending() const { return pending_.has_value(); }
  // The order, when the cache still holds what it was made from; the entry is gone either way.
  std::optional<std::vector<uint8_t>> Take(Bytes cached);

 private:
  struct Entry {
    std::vector<uint8_t> order;
    std::vector<uint8_t> madeFrom;
  };
  std::optional<Entry> pending_;
};

// What the actions need of the setup around them: the dialogs and pages, and the engine's commits.
class ExitActionsNeeds : public ExitCommitNeeds {
 public:
  // Fills the confirm dialog with the message and the code, and shows it without a focus; nothing when the dialog
  // was not built.
  virtual void ConfirmDialogOpen(const MsgBoxRecord& message, ExitAction code) = 0;
  // Builds the "Save & reset" popup with its change list anew and shows it, the focus on Ok.
  virtual void SaveResetPopupOpen() = 0;
  // Opens the firmware update utility.
  virtual void FlashUtilityEnter() = 0;

  // ---- Pages. The work page is the page that a dialog returns to; the work item its focus.
  virtual SetupPageKind WorkPageKind() = 0;
  virtual void WorkPageShow() = 0;
  // The work page after its values were reloaded: the Advanced page with the item that it is to be shown with.
  virtual void WorkPageShowReloaded() = 0;
  // The front page with its own item, made the work page.
  virtual void FrontPageMakeWork() = 0;
  // The front page with its own item, and the work page left as it is.
  virtual void FrontPageShow() = 0;
  virtual void BootOrderPageShow() = 0;
  virtual void BbsMenuPageShow() = 0;
  // The page roots that `GuiPagesRefresh` marks; null while a page does not exist.
  virtual SetupTreeNode* AdvPageRoot() = 0;
  virtual SetupTreeNode* BriskPageRoot() = 0;
  virtual SetupTreeNode* FanPageRoot() = 0;
  virtual SetupTreeNode* PinboardPageRoot() = 0;
  virtual void TreeMarkChanged(SetupTreeNode& root) = 0;
  // Every page reads its values again, the fixed pages as well.
  virtual void TreeRefreshAllPages() = 0;
  // The overlay's component is hidden and the language of the first entry comes back.
  virtual void GuiPrepareExitMenu() = 0;

  // ---- The engine.
  virtual Status DiscardChanges() = 0;
  // The standard defaults, through the hook that a board may take over.
  virtual void HookLoadDefaults() = 0;
  virtual Status UserDefaultsSave() = 0;
  virtual void UserDefaultsRestore() = 0;
  // The machine is reset when setup ends.
  virtual bool ResetPending() = 0;
  virtual void SetResetPending(bool pending) = 0;
  // Changes were saved during this visit to setup: a later discard keeps the reset that they need.
  virtual bool SavedDuringSetup() = 0;
  virtual void SetSavedDuringSetup(bool saved) = 0;
  // The main loop ends.
  virtual void Quit() = 0;
  // The current language becomes the one that leaving through the exit page keeps.
  virtual void LanguageSnapshotTake() = 0;
  // The language of the stored settings becomes the current one.
  virtual void LanguageFromStored() = 0;
  // BootOrder as the variable cache holds it, and a new one written both to the variable and to the cache.
  virtual std::vector<uint8_t> CachedBootOrder() = 0;
  virtual Status BootOrderWrite(Bytes order) = 0;

  // ---- The Brisk page, after the defaults: its tuning state read again, its memory profile, tuning profile and
  // boot list shown anew.
  virtual void TuningProfileSync() = 0;
  virtual void BriskDefaultsShow() = 0;

 protected:
  ~ExitActionsNeeds() = default;
};

class ExitActions {
 public:
  explicit ExitActions(ExitActionsNeeds& needs) : needs_(needs) {}
  ExitActions(const ExitActions&) = delete;

  // ---- The actions: each asks its question in the confirm dialog.
  void ActionSaveAndExit() { Ask(ExitAction::SaveAndExit); }
  void ActionExitWithoutSaving() { Ask(ExitAction::ExitWithoutSaving); }
  void ActionSaveValues() { Ask(ExitAction::SaveValues); }
  void ActionLoadPreviousValues() { Ask(ExitAction::PreviousValues); }
  void ActionLoadOptimizedDefaults() { Ask(ExitAction::OptimizedDefaults); }
  void ActionSaveUserDefaults() { Ask(ExitAction::SaveUserDefaults); }
  void ActionRestoreUserDefaults() { Ask(ExitAction::RestoreUserDefaults); }
  void ActionResetWithoutSaving() { Ask(ExitAction::ResetWithoutSaving); }
  void ActionBootOrderBack() { Ask(ExitAction::BootOrderSaveAndExit); }
  void ActionBbsMenuBack() { Ask(ExitAction::BbsMenuBack); }
  // ESC on the Advanced page: quit without saving, and go on on the front page.
  void ActionAdvancedExit() { Ask(ExitAction::AdvancedExit); }
  // Opens the "Save & reset" popup with the list of what changed.
  void ActionSaveAndReset() { needs_.SaveResetPopupOpen(); }
  void FlashUtilityHotKey() { needs_.FlashUtilityEnter(); }
  // Asks `code`'s question with `message` in place of the code's own (the general help, the secure-boot warning).
  void Ask(ExitAction code, const MsgBoxRecord& message) { needs_.ConfirmDialogOpen(message, code); }

  // The entry of the action table whose code has the low byte of `code`; nothing when none has.
  void ActionTableRun(uint16_t code);

  // The confirm dialog's buttons.
  void ExitActionOk(uint32_t code);
  void ExitActionCancel(uint32_t code);
  void ConfirmAction(uint32_t code, bool accepted) { accepted ? ExitActionOk(code) : ExitActionCancel(code); }

  // Marks the values of the Advanced, Brisk, fan and Pinboard pages for reading again.
  void GuiPagesRefresh();

  // The reordering that the boot lists leave for the boot-order page's way back and the Brisk page's save.
  PendingBootOrder& PendingOrder() { return pendingOrder_; }

 private:
  void Ask(ExitAction code);
  void SaveAndLeave(bool reset);
  void SaveValues();
  void DiscardAndLeave();
  void PreviousValues();
  void OptimizedDefaults();
  void RestoreUserDefaults();
  void BootOrderSave();
  void AdvancedExit();
  // The discards keep the reset that an earlier save of this visit needs.
  void Discard();

  ExitActionsNeeds& needs_;
  PendingBootOrder pendingOrder_;
};
