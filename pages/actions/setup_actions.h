// The exit actions and the hot keys joined to the graphical setup: what they ask of the dialogs, the tree's pages,
// the engine's commits and the update utility is answered here, and the pages hand the framework's key, action and
// confirm-dialog calls to this unit. Where a page of a later unit is missing (the Brisk and Pinboard pages), its
// step says so in the debug log, and a dialog that would return to it returns to the work page.
#pragma once

#include "engine/unit_links.h"
#include "engine/variables/user_defaults.h"
#include "pages/actions/exit_actions.h"
#include "pages/actions/hot_keys.h"

class BriskPage;
class ChangeLogPopups;
class FanPage;
class FrontPages;
class GraphicalBootMenu;
class SettingPopups;
class GuiSetup;
class GuiWidgetNeeds;
class SetupEngine;
class SystemTuning;

// The Pinboard's and Search's pages, which F3, F9 and ESC open and close.
class PinSearchPages {
 public:
  virtual void PinPageOpen() = 0;
  virtual void SearchOpen() = 0;
  // Null until the Pinboard page is built.
  virtual SetupTreeNode* PinboardRoot() = 0;
  // ESC on the Pinboard or the Search page closes it; false on every other page.
  virtual bool PinSearchEscape() = 0;

 protected:
  ~PinSearchPages() = default;
};

class SetupActions final : ExitActionsNeeds, HotKeyNeeds {
 public:
  // `commit` answers the saves' needs, which the pages share with the change log's popups; `tuning` is the board
  // information's profile, read again after the defaults.
  SetupActions(SetupEngine& engine, GuiSetup& setup, GuiWidgetNeeds& dialogs, ExitCommitNeeds& commit,
               ChangeLogPopups& changeLog, SystemTuning& tuning, FanPage& fanPage, PinSearchPages& pinSearch,
               SettingPopups& popups, GraphicalBootMenu& bootMenu, FrontPages& front, BriskPage& brisk);
  SetupActions(const SetupActions&) = delete;
  SetupActions& operator=(const SetupActions&) = delete;

  ExitActions& Actions() { return actions_; }
  GraphicalHotKeys& HotKeys() { return hotKeys_; }
  // A boot priority dragged on the Brisk page goes into the cached BootOrder, when the cache still holds the order
  // that it was dragged from.
  void BriskBootOrderTake();

 private:
  SetupPageKind KindOf(const SetupTreeNode* node);
  void ShowWork(GuiItem* focus);

  // ---- ExitCommitNeeds: the pages' own.
  bool FromBriskPage() override { return commit_.FromBriskPage(); }
  void BriskChoicesApply() override { commit_.BriskChoicesApply(); }
  std::optional<Bytes> PinboardRecords() override { return commit_.PinboardRecords(); }
  void FrontPageOrderSave() override { commit_.FrontPageOrderSave(); }
  Status SaveChangesGraphical() override { return commit_.SaveChangesGraphical(); }
  void SaveFailedNotice(Status failure) override { commit_.SaveFailedNotice(failure); }
  void QuitAndReset() override { commit_.QuitAndReset(); }

  // ---- ExitActionsNeeds.
  void ConfirmDialogOpen(const MsgBoxRecord& message, ExitAction code) override;
  void SaveResetPopupOpen() override;
  void FlashUtilityEnter() override;
  SetupPageKind WorkPageKind() override;
  void WorkPageShow() override;
  void WorkPageShowReloaded() override;
  void FrontPageMakeWork() override;
  void FrontPageShow() override;
  void BootOrderPageShow() override;
  void BbsMenuPageShow() override;
  SetupTreeNode* AdvPageRoot() override;
  SetupTreeNode* BriskPageRoot() override;
  SetupTreeNode* FanPageRoot() override;
  SetupTreeNode* PinboardPageRoot() override { return pinSearch_.PinboardRoot(); }
  void TreeMarkChanged(SetupTreeNode& root) override;
  void TreeRefreshAllPages() override;
  void GuiPrepareExitMenu() override;
  Status DiscardChanges() override;
  void HookLoadDefaults() override;
  Status UserDefaultsSave() override { return userDefaults_.UserDefaultsSave(); }
  void UserDefaultsRestore() override { userDefaults_.UserDefaultsRestore(); }
  bool ResetPending() override;
  void SetResetPending(bool pending) override;
  bool SavedDuringSetup() override;
  void SetSavedDuringSetup(bool saved) override;
  void Quit() override;
  void LanguageSnapshotTake() override;
  void LanguageFromStored() override;
  std::vector<uint8_t> CachedBootOrder() override;
  Status BootOrderWrite(Bytes order) override;
  void TuningProfileSync() override;
  void BriskDefaultsShow() override;

  // ---- HotKeyNeeds.
  SetupPageKind DisplayedPageKind() override;
  void PinHotKey() override;
  void LumioHotKey() override;
  void BootMenuHotKey() override;
  void SearchHotKey() override;
  bool FeaturePageEscape() override { return pinSearch_.PinSearchEscape(); }
  void ScreenshotHotKey() override;
  void FanPageHotKey() override;
  void AdvancedReturnItemKeep() override;
  void AdvancedReturnItemRestore() override;
  void BriskPageRefresh() override;
  void BriskToAdvanced() override;
  void BriskBootOrderApply() override { BriskBootOrderTake(); }

  SetupEngine& engine_;
  GuiSetup& setup_;
  GuiWidgetNeeds& dialogs_;
  ExitCommitNeeds& commit_;
  ChangeLogPopups& changeLog_;
  SystemTuning& tuning_;
  FanPage& fanPage_;
  PinSearchPages& pinSearch_;
  SettingPopups& popups_;
  GraphicalBootMenu& bootMenu_;
  FrontPages& front_;
  BriskPage& brisk_;
  HookTableHooks hooks_;
  UserDefaults userDefaults_;
  ExitActions actions_{*this};
  GraphicalHotKeys hotKeys_{*this, actions_};
};
