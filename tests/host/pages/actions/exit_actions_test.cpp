#include "pages/actions/exit_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/tree/setup_tree_node.h"
#include "resources/setup_strings.h"
#include "tests/support/host_firmware.h"

namespace {

// Records what the actions ask of the setup, in order, and keeps the flags that they read and set.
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

class ExitActionsTest : public testing::Test {
 protected:
  HostFirmware firmware_;
  ActionSteps needs_;
  ExitActions actions_{needs_};
};

TEST_F(ExitActionsTest, EachCodesOkAndCancelTakeTheirSteps) {
  const struct {
    ExitAction code;
    bool accepted;
    SetupPageKind page;
    bool savedBefore;  // changes were saved earlier in this visit, and need a reset
    const char* steps;
    bool resetAfter;
    bool savedAfter;
  } cases[] = {
      {ExitAction::SaveAndExit, true, SetupPageKind::Advanced, false, "pinboard, front order, save, quit", false,
       false},
      {ExitAction::SaveAndExit, true, SetupPageKind::Brisk, false, "brisk, pinboard, front order, save, quit", false,
       false},
      {ExitAction::SaveAndReset, true, SetupPageKind::Advanced, false, "pinboard, front order, save, quit", true,
       false},
      {ExitAction::ExitWithoutSaving, true, SetupPageKind::Advanced, false, "discard, mark advanced, quit", false,
       false},
      {ExitAction::ExitWithoutSaving, true, SetupPageKind::Advanced, true, "discard, mark advanced, quit", true, false},
      {ExitAction::SaveValues, true, SetupPageKind::Advanced, false, "pinboard, save, language snapshot, work page",
       false, true},
      {ExitAction::PreviousValues, true, SetupPageKind::Advanced, false,
       "discard, stored language, refresh all, work page reloaded", false, false},
      {ExitAction::OptimizedDefaults, true, SetupPageKind::Advanced, false,
       "defaults, tuning sync, mark advanced, work page reloaded", false, false},
      {ExitAction::OptimizedDefaults, true, SetupPageKind::Brisk, false,
       "defaults, tuning sync, brisk defaults, mark advanced, mark brisk, work page reloaded", false, false},
      {ExitAction::SaveUserDefaults, true, SetupPageKind::Advanced, false,
       "user defaults save, language snapshot, work page", false, false},
      {ExitAction::RestoreUserDefaults, true, SetupPageKind::Advanced, false,
       "user defaults restore, mark advanced, work page reloaded", false, false},
      {ExitAction::ResetWithoutSaving, true, SetupPageKind::Advanced, true, "quit", true, false},
      {ExitAction::BootOrderSaveAndExit, true, SetupPageKind::BootOrder, false, "front page as work", false, false},
      // Setup goes on after the Advanced page's exit: an earlier save keeps both its reset and its mark.
      {ExitAction::AdvancedExit, true, SetupPageKind::Advanced, true,
       "discard, mark advanced, exit menu, front page as work", true, true},
      {ExitAction::AdvancedExit, true, SetupPageKind::Advanced, false,
       "discard, mark advanced, exit menu, front page as work", false, false},
      {ExitAction::Information, true, SetupPageKind::Advanced, false, "work page", false, false},
      {ExitAction::BbsMenuBack, true, SetupPageKind::BbsMenu, false, "front page", false, false},

      {ExitAction::SaveAndExit, false, SetupPageKind::Advanced, false, "work page", false, false},
      {ExitAction::ExitWithoutSaving, false, SetupPageKind::Advanced, false, "work page", false, false},
      {ExitAction::SaveValues, false, SetupPageKind::Advanced, false, "work page", false, false},
      {ExitAction::PreviousValues, false, SetupPageKind::Advanced, false, "work page", false, false},
      {ExitAction::OptimizedDefaults, false, SetupPageKind::Advanced, false, "work page", false, false},
      {ExitAction::SaveUserDefaults, false, SetupPageKind::Advanced, false, "work page", false, false},
      {ExitAction::RestoreUserDefaults, false, SetupPageKind::Advanced, false, "work page", false, false},
      {ExitAction::SaveAndReset, false, SetupPageKind::Advanced, false, "work page", false, false},
      {ExitAction::ResetWithoutSaving, false, SetupPageKind::Advanced, false, "work page", false, false},
      {ExitAction::AdvancedExit, false, SetupPageKind::Advanced, false, "work page", false, false},
      {ExitAction::Information, false, SetupPageKind::Advanced, false, "work page", false, false},
      {ExitAction::BootOrderSaveAndExit, false, SetupPageKind::BootOrder, false, "boot order page", false, false},
      {ExitAction::BbsMenuBack, false, SetupPageKind::BbsMenu, false, "bbs page", false, false},
      {ExitAction{77}, false, SetupPageKind::Advanced, false, "front page as work", false, false},
      {ExitAction{77}, true, SetupPageKind::Advanced, false, "", false, false},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(testing::Message() << "code " << static_cast<uint32_t>(entry.code)
                                    << (entry.accepted ? " ok" : " cancel")
                                    << (entry.savedBefore ? " after a save" : ""));
    needs_.steps.clear();
    needs_.page = entry.page;
    needs_.savedDuringSetup = entry.savedBefore;
    needs_.resetPending = entry.savedBefore;
    actions_.ConfirmAction(static_cast<uint32_t>(entry.code), entry.accepted);
    EXPECT_EQ(needs_.steps, entry.steps);
    EXPECT_EQ(needs_.resetPending, entry.resetAfter);
    EXPECT_EQ(needs_.savedDuringSetup, entry.savedAfter);
  }
}

TEST_F(ExitActionsTest, SavesStoreThePinboardEdits) {
  for (const ExitAction code : {ExitAction::SaveAndExit, ExitAction::SaveValues, ExitAction::SaveAndReset}) {
    ASSERT_EQ(kPinList.Write(kVariableNvBootRuntime, std::vector<uint8_t>{9, 0}), EFI_SUCCESS);
    actions_.ExitActionOk(static_cast<uint32_t>(code));
    const auto stored = kPinList.Read();
    ASSERT_TRUE(stored);
    EXPECT_EQ(std::vector<uint8_t>(stored->begin(), stored->end()), (std::vector<uint8_t>{1, 0, 2, 0, 3, 0}))
        << "code " << static_cast<uint32_t>(code);
  }
}

TEST_F(ExitActionsTest, ARefusedOrFailedSaveStaysInSetupWithTheEdits) {
  const struct {
    ExitAction code;
    Status saved;
    const char* steps;
  } cases[] = {
      // A no-submit-if has shown its own message.
      {ExitAction::SaveAndExit, EFI_ABORTED, "pinboard, front order, save, work page"},
      {ExitAction::SaveAndReset, EFI_DEVICE_ERROR, "pinboard, front order, save, notice, work page"},
      {ExitAction::SaveValues, EFI_OUT_OF_RESOURCES, "pinboard, save, notice, work page"},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(static_cast<uint32_t>(entry.code));
    needs_.steps.clear();
    needs_.saveStatus = entry.saved;
    actions_.ExitActionOk(static_cast<uint32_t>(entry.code));
    EXPECT_EQ(needs_.steps, entry.steps);
    EXPECT_FALSE(needs_.resetPending);
    EXPECT_FALSE(needs_.savedDuringSetup) << "a failed save is not a save";
  }
}

TEST_F(ExitActionsTest, ALaterDiscardKeepsTheResetThatAnEarlierSaveNeeds) {
  actions_.ExitActionOk(static_cast<uint32_t>(ExitAction::SaveValues));
  needs_.resetPending = true;  // what the saved changes ask for
  actions_.ExitActionOk(static_cast<uint32_t>(ExitAction::AdvancedExit));
  actions_.ExitActionOk(static_cast<uint32_t>(ExitAction::ExitWithoutSaving));
  EXPECT_TRUE(needs_.resetPending);

  needs_.savedDuringSetup = false;
  actions_.ExitActionOk(static_cast<uint32_t>(ExitAction::ExitWithoutSaving));
  EXPECT_FALSE(needs_.resetPending) << "without a save, leaving without saving never resets";
}

TEST_F(ExitActionsTest, TheBootOrderPagesReorderingIsWrittenToTheVariableAndTheCache) {
  actions_.PendingOrder().Set({2, 0, 1, 0}, needs_.cachedBootOrder);
  actions_.ExitActionOk(static_cast<uint32_t>(ExitAction::BootOrderSaveAndExit));
  EXPECT_EQ(needs_.steps, "write boot order, front page as work");
  EXPECT_EQ(needs_.cachedBootOrder, (std::vector<uint8_t>{2, 0, 1, 0}));
  EXPECT_FALSE(actions_.PendingOrder().Pending());

  needs_.steps.clear();
  needs_.bootOrderStatus = EFI_DEVICE_ERROR;
  actions_.PendingOrder().Set({1, 0, 2, 0}, needs_.cachedBootOrder);
  actions_.ExitActionOk(static_cast<uint32_t>(ExitAction::BootOrderSaveAndExit));
  EXPECT_EQ(needs_.steps, "write boot order, notice, boot order page") << "a failed write stays on the page";
  EXPECT_TRUE(actions_.PendingOrder().Pending());
}

TEST_F(ExitActionsTest, AStaleReorderingGivesWayToLaterEditsDiscardsAndDefaults) {
  // A later edit of the boot order.
  actions_.PendingOrder().Set({2, 0, 1, 0}, needs_.cachedBootOrder);
  needs_.cachedBootOrder = {1, 0};
  actions_.ExitActionOk(static_cast<uint32_t>(ExitAction::BootOrderSaveAndExit));
  EXPECT_EQ(needs_.steps, "front page as work");
  EXPECT_EQ(needs_.cachedBootOrder, (std::vector<uint8_t>{1, 0}));

  for (const ExitAction code :
       {ExitAction::PreviousValues, ExitAction::OptimizedDefaults, ExitAction::RestoreUserDefaults,
        ExitAction::AdvancedExit, ExitAction::ExitWithoutSaving}) {
    actions_.PendingOrder().Set({2, 0, 1, 0}, needs_.cachedBootOrder);
    actions_.ExitActionOk(static_cast<uint32_t>(code));
    EXPECT_FALSE(actions_.PendingOrder().Pending()) << "code " << static_cast<uint32_t>(code);
  }
}

TEST_F(ExitActionsTest, TheActionTableMatchesTheCodesLowByte) {
  const struct {
    uint16_t code;
    std::vector<ActionSteps::Asked> asked;
    const char* steps;
  } cases[] = {
      {1, {{Str::SaveAndExitTitle, Str::SaveAndExit, 1}}, ""},
      {0x102, {{Str::ExitWithoutSavingTitle, Str::ExitWithoutSaving, 2}}, ""},
      {3, {{Str::SaveSetupValuesTitle, Str::SaveConfiguration, 3}}, ""},
      {4, {{Str::LoadPreviousValuesTitle, Str::LoadPreviousValues, 4}}, ""},
      {5, {{Str::LoadOptimizedDefaultsTitle, Str::LoadOptimizedDefaults, 5}}, ""},
      {6, {{Str::SaveUserDefaultsTitle, Str::SaveConfiguration, 6}}, ""},
      {7, {{Str::RestoreUserDefaultsTitle, Str::RestoreUserDefaults, 7}}, ""},
      {9, {}, "save&reset popup"},
      {10, {{Str::ResetWithoutSavingTitle, Str::ResetWithoutSaving, 10}}, ""},
      {0x27, {}, "flash utility"},
      {8, {}, ""},  // there is no code 8
      {0xFF, {}, ""},
      {15, {}, ""},  // not in the table: the boot-order page asks itself
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.code);
    needs_.asked.clear();
    needs_.steps.clear();
    actions_.ActionTableRun(entry.code);
    EXPECT_EQ(needs_.asked, entry.asked);
    EXPECT_EQ(needs_.steps, entry.steps);
  }
}

}  // namespace
