// What the tests of the exit actions and the hot keys share: needs that record what the actions ask, in order, and
// keep the flags that the actions read and set.
#pragma once

#include <string>
#include <vector>

#include "gui/tree/setup_tree_node.h"
#include "pages/actions/exit_actions.h"

namespace action_steps {

class ActionSteps final : public ExitActionsNeeds {
 public:
  // ---- ExitCommitNeeds.
  bool FromBriskPage() override { return page == SetupPageKind::Brisk; }
  void BriskChoicesApply() override { Step("brisk"); }
  std::optional<Bytes> PinboardRecords() override {
    Step("pinboard");
    return Bytes(pinboard);
  }
  void FrontPageOrderSave() override { Step("front order"); }
  Status SaveChangesGraphical() override {
    Step("save");
    return saveStatus;
  }
  void SaveFailedNotice(Status) override { Step("notice"); }
  void QuitAndReset() override { Step("quit+reset"); }

  // ---- ExitActionsNeeds.
  void ConfirmDialogOpen(const MsgBoxRecord& message, ExitAction code) override {
    asked.push_back({message.title, message.message, static_cast<uint32_t>(code)});
  }
  void SaveResetPopupOpen() override { Step("save&reset popup"); }
  void FlashUtilityEnter() override { Step("flash utility"); }
  SetupPageKind WorkPageKind() override { return page; }
  void WorkPageShow() override { Step("work page"); }
  void WorkPageShowReloaded() override { Step("work page reloaded"); }
  void FrontPageMakeWork() override { Step("front page as work"); }
  void FrontPageShow() override { Step("front page"); }
  void BootOrderPageShow() override { Step("boot order page"); }
  void BbsMenuPageShow() override { Step("bbs page"); }
  SetupTreeNode* AdvPageRoot() override { return &advanced; }
  SetupTreeNode* BriskPageRoot() override { return page == SetupPageKind::Brisk ? &brisk : nullptr; }
  SetupTreeNode* FanPageRoot() override { return nullptr; }
  SetupTreeNode* PinboardPageRoot() override { return nullptr; }
  void TreeMarkChanged(SetupTreeNode& root) override { Step(&root == &advanced ? "mark advanced" : "mark brisk"); }
  void TreeRefreshAllPages() override { Step("refresh all"); }
  void GuiPrepareExitMenu() override { Step("exit menu"); }
  Status DiscardChanges() override {
    Step("discard");
    return EFI_SUCCESS;
  }
  void HookLoadDefaults() override { Step("defaults"); }
  Status UserDefaultsSave() override {
    Step("user defaults save");
    return EFI_SUCCESS;
  }
  void UserDefaultsRestore() override { Step("user defaults restore"); }
  bool ResetPending() override { return resetPending; }
  void SetResetPending(bool pending) override { resetPending = pending; }
  bool SavedDuringSetup() override { return savedDuringSetup; }
  void SetSavedDuringSetup(bool saved) override { savedDuringSetup = saved; }
  void Quit() override { Step("quit"); }
  void LanguageSnapshotTake() override { Step("language snapshot"); }
  void LanguageFromStored() override { Step("stored language"); }
  std::vector<uint8_t> CachedBootOrder() override { return cachedBootOrder; }
  Status BootOrderWrite(Bytes order) override {
    Step("write boot order");
    if (Succeeded(bootOrderStatus)) cachedBootOrder.assign(order.begin(), order.end());
    return bootOrderStatus;
  }
  void TuningProfileSync() override { Step("tuning sync"); }
  void BriskDefaultsShow() override { Step("brisk defaults"); }

  void Step(const char* step) {
    if (!steps.empty()) steps += ", ";
    steps += step;
  }

  struct Asked {
    StringId title;
    StringId message;
    uint32_t code;
    bool operator==(const Asked&) const = default;
  };

  SetupPageKind page = SetupPageKind::Advanced;
  Status saveStatus = EFI_SUCCESS;
  Status bootOrderStatus = EFI_SUCCESS;
  bool resetPending = false;
  bool savedDuringSetup = false;
  std::vector<uint8_t> pinboard = {1, 0, 2, 0, 3, 0};
  std::vector<uint8_t> cachedBootOrder = {1, 0, 2, 0};
  SetupTreeNode advanced;
  SetupTreeNode brisk;
  std::string steps;
  std::vector<Asked> asked;
};

}  // namespace action_steps
