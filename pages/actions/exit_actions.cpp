#include "pages/actions/exit_actions.h"

#include <algorithm>
#include <iterator>

#include "resources/setup_strings.h"
#include "uefi/debug.h"

namespace {

// The questions, by code.
struct ActionQuestion {
  ExitAction code;
  MsgBoxRecord message;
};
constexpr MsgBoxRecord kSaveAndExit{Str::SaveAndExitTitle, Str::SaveAndExit};
constexpr ActionQuestion kQuestions[] = {
    {ExitAction::SaveAndExit, kSaveAndExit},
    {ExitAction::ExitWithoutSaving, {Str::ExitWithoutSavingTitle, Str::ExitWithoutSaving}},
    {ExitAction::SaveValues, {Str::SaveSetupValuesTitle, Str::SaveConfiguration}},
    {ExitAction::PreviousValues, {Str::LoadPreviousValuesTitle, Str::LoadPreviousValues}},
    {ExitAction::OptimizedDefaults, {Str::LoadOptimizedDefaultsTitle, Str::LoadOptimizedDefaults}},
    {ExitAction::SaveUserDefaults, {Str::SaveUserDefaultsTitle, Str::SaveConfiguration}},
    {ExitAction::RestoreUserDefaults, {Str::RestoreUserDefaultsTitle, Str::RestoreUserDefaults}},
    {ExitAction::SaveAndReset, {Str::SaveAndResetTitle, Str::SaveAndReset}},
    {ExitAction::ResetWithoutSaving, {Str::ResetWithoutSavingTitle, Str::ResetWithoutSaving}},
    {ExitAction::BootOrderSaveAndExit, kSaveAndExit},
    {ExitAction::AdvancedExit, {Str::ExitWithoutSavingTitle, Str::ExitWithoutSaving}},
    {ExitAction::BbsMenuBack, kSaveAndExit},
};

// The action table: the low byte of a control's code picks the first entry with that low byte; the end entry ends
// the scan.
struct ActionEntry {
  uint64_t code;
  void (ExitActions::*run)();
};
constexpr uint8_t kActionTableEnd = 0xFF;
constexpr uint64_t kActionCodeMask = 0xFF;
constexpr ActionEntry kActionTable[] = {
    {static_cast<uint64_t>(ExitAction::FlashUtility), &ExitActions::FlashUtilityHotKey},
    {static_cast<uint64_t>(ExitAction::SaveAndExit), &ExitActions::ActionSaveAndExit},
    {static_cast<uint64_t>(ExitAction::ExitWithoutSaving), &ExitActions::ActionExitWithoutSaving},
    {static_cast<uint64_t>(ExitAction::SaveAndReset), &ExitActions::ActionSaveAndReset},
    {static_cast<uint64_t>(ExitAction::ResetWithoutSaving), &ExitActions::ActionResetWithoutSaving},
    {static_cast<uint64_t>(ExitAction::SaveValues), &ExitActions::ActionSaveValues},
    {static_cast<uint64_t>(ExitAction::PreviousValues), &ExitActions::ActionLoadPreviousValues},
    {static_cast<uint64_t>(ExitAction::OptimizedDefaults), &ExitActions::ActionLoadOptimizedDefaults},
    {static_cast<uint64_t>(ExitAction::SaveUserDefaults), &ExitActions::ActionSaveUserDefaults},
    {static_cast<uint64_t>(ExitAction::RestoreUserDefaults), &ExitActions::ActionRestoreUserDefaults},
    {kActionTableEnd, nullptr},
};

}  // namespace

std::optional<std::vector<uint8_t>> PendingBootOrder::Take(Bytes cached) {
  std::optional<Entry> entry = std::exchange(pending_, std::nullopt);
  if (!entry) return std::nullopt;
  if (!std::equal(cached.begin(), cached.end(), entry->madeFrom.begin(), entry->madeFrom.end())) {
    DebugPrint("Setup: a boot order changed since it was reordered; the reordering is dropped");
    return std::nullopt;
  }
  return std::move(entry->order);
}

void ExitActions::Ask(ExitAction code) {
  const auto question = std::find_if(std::begin(kQuestions), std::end(kQuestions),
                                     [code](const ActionQuestion& entry) { return entry.code == code; });
  if (question != std::end(kQuestions)) needs_.ConfirmDialogOpen(question->message, code);
}

void ExitActions::ActionTableRun(uint16_t code) {
  for (const ActionEntry& entry : kActionTable) {
    const uint64_t low = entry.code & kActionCodeMask;
    if (low == kActionTableEnd) return;
    if (low != (code & kActionCodeMask)) continue;
    (this->*entry.run)();
    return;
  }
}

void ExitActions::ExitActionOk(uint32_t code) {
  switch (static_cast<ExitAction>(code)) {
    case ExitAction::SaveAndExit: return SaveAndLeave(false);
    case ExitAction::SaveAndReset: return SaveAndLeave(true);
    case ExitAction::ExitWithoutSaving: return DiscardAndLeave();
    case ExitAction::SaveValues: return SaveValues();
    case ExitAction::PreviousValues: return PreviousValues();
    case ExitAction::OptimizedDefaults: return OptimizedDefaults();
    case ExitAction::SaveUserDefaults:
      if (const Status saved = needs_.UserDefaultsSave(); Failed(saved)) {
        DebugPrint("Setup: the user defaults were not saved: %r", saved);
        needs_.SaveFailedNotice(saved);
      }
      needs_.LanguageSnapshotTake();
      return needs_.WorkPageShow();
    case ExitAction::RestoreUserDefaults: return RestoreUserDefaults();
    case ExitAction::ResetWithoutSaving:
      needs_.SetResetPending(true);
      needs_.SetSavedDuringSetup(false);
      return needs_.Quit();
    case ExitAction::BootOrderSaveAndExit: return BootOrderSave();
    case ExitAction::AdvancedExit: return AdvancedExit();
    case ExitAction::Information: return needs_.WorkPageShow();
    case ExitAction::BbsMenuBack: return needs_.FrontPageShow();
    case ExitAction::FlashUtility: break;
  }
  DebugPrint("Setup: no exit action has code %u", code);
}

void ExitActions::ExitActionCancel(uint32_t code) {
  switch (static_cast<ExitAction>(code)) {
    case ExitAction::SaveAndExit:
    case ExitAction::ExitWithoutSaving:
    case ExitAction::SaveValues:
    case ExitAction::PreviousValues:
    case ExitAction::OptimizedDefaults:
    case ExitAction::SaveUserDefaults:
    case ExitAction::RestoreUserDefaults:
    case ExitAction::SaveAndReset:
    case ExitAction::ResetWithoutSaving:
    case ExitAction::AdvancedExit:
    case ExitAction::Information: return needs_.WorkPageShow();
    case ExitAction::BootOrderSaveAndExit: return needs_.BootOrderPageShow();
    case ExitAction::BbsMenuBack: return needs_.BbsMenuPageShow();
    case ExitAction::FlashUtility: break;
  }
  needs_.FrontPageMakeWork();
}

void ExitActions::GuiPagesRefresh() {
  for (SetupTreeNode* root :
       {needs_.AdvPageRoot(), needs_.BriskPageRoot(), needs_.FanPageRoot(), needs_.PinboardPageRoot()}) {
    if (root) needs_.TreeMarkChanged(*root);
  }
}

void ExitActions::SaveAndLeave(bool reset) {
  // A refused or failed save stays in setup with the edits, on the page that asked.
  if (Failed(SettingsCommit(needs_))) return needs_.WorkPageShow();
  if (reset) needs_.SetResetPending(true);
  needs_.Quit();
}

void ExitActions::SaveValues() {
  PinboardStore(needs_);
  if (Failed(SaveOrTell(needs_))) return needs_.WorkPageShow();
  needs_.LanguageSnapshotTake();
  needs_.SetSavedDuringSetup(true);
  needs_.WorkPageShow();
}

void ExitActions::Discard() {
  pendingOrder_.Drop();
  if (!needs_.SavedDuringSetup()) needs_.SetResetPending(false);
  if (const Status discarded = needs_.DiscardChanges(); Failed(discarded)) {
    DebugPrint("Setup: the changes could not all be discarded: %r", discarded);
  }
}

void ExitActions::DiscardAndLeave() {
  Discard();
  GuiPagesRefresh();
  needs_.SetSavedDuringSetup(false);
  needs_.Quit();
}

void ExitActions::PreviousValues() {
  Discard();
  needs_.LanguageFromStored();
  needs_.TreeRefreshAllPages();
  needs_.WorkPageShowReloaded();
}

void ExitActions::OptimizedDefaults() {
  pendingOrder_.Drop();
  needs_.HookLoadDefaults();
  needs_.TuningProfileSync();
  if (needs_.WorkPageKind() == SetupPageKind::Brisk) needs_.BriskDefaultsShow();
  GuiPagesRefresh();
  needs_.WorkPageShowReloaded();
}

void ExitActions::RestoreUserDefaults() {
  pendingOrder_.Drop();
  needs_.UserDefaultsRestore();
  GuiPagesRefresh();
  needs_.WorkPageShowReloaded();
}

void ExitActions::BootOrderSave() {
  if (std::optional<std::vector<uint8_t>> order = pendingOrder_.Take(needs_.CachedBootOrder())) {
    // The cache takes the order as well, so that a later save of every variable keeps it.
    if (const Status written = needs_.BootOrderWrite(*order); Failed(written)) {
      DebugPrint("Setup: BootOrder was not written: %r", written);
      needs_.SaveFailedNotice(written);
      pendingOrder_.Set(std::move(*order), needs_.CachedBootOrder());
      return needs_.BootOrderPageShow();
    }
  }
  needs_.FrontPageMakeWork();
}

void ExitActions::AdvancedExit() {
  Discard();
  GuiPagesRefresh();
  needs_.GuiPrepareExitMenu();
  // Setup goes on: a save made earlier in this visit still needs its reset if the user leaves without saving later.
  needs_.FrontPageMakeWork();
}
