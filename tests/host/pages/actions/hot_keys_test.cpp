#include "pages/actions/hot_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/setup_strings.h"

namespace {

// Records what the keys ask of the pages and of the exit actions, in order.
class KeySteps final : public ExitActionsNeeds, public HotKeyNeeds {
 public:
  // ---- HotKeyNeeds.
  SetupPageKind DisplayedPageKind() override { return displayed; }
  void WorkPageShow() override { Step("work page"); }
  void PinHotKey() override { Step("pinboard"); }
  void LumioHotKey() override { Step("lumio"); }
  void BootMenuHotKey() override { Step("boot menu"); }
  void SearchHotKey() override { Step("search"); }
  void ScreenshotHotKey() override { Step("screenshot"); }
  void FanPageHotKey() override { Step("fan page"); }
  void AdvancedReturnItemKeep() override { Step("keep item"); }
  void AdvancedReturnItemRestore() override { Step("restore item"); }
  void BriskPageRefresh() override { Step("to brisk"); }
  void BriskToAdvanced() override { Step("to advanced"); }
  void BriskBootOrderApply() override { Step("brisk boot order"); }

  // ---- ExitActionsNeeds: only the dialogs are reached from a key.
  void ConfirmDialogOpen(const MsgBoxRecord& message, ExitAction code) override {
    Step(("ask " + std::to_string(static_cast<uint32_t>(code))).c_str());
    asked = message;
  }
  void SaveResetPopupOpen() override { Step("save&reset popup"); }
  void FlashUtilityEnter() override {}
  SetupPageKind WorkPageKind() override { return displayed; }
  void WorkPageShowReloaded() override {}
  void FrontPageMakeWork() override {}
  void FrontPageShow() override {}
  void BootOrderPageShow() override {}
  void BbsMenuPageShow() override {}
  SetupTreeNode* AdvPageRoot() override { return nullptr; }
  SetupTreeNode* BriskPageRoot() override { return nullptr; }
  SetupTreeNode* FanPageRoot() override { return nullptr; }
  SetupTreeNode* PinboardPageRoot() override { return nullptr; }
  void TreeMarkChanged(SetupTreeNode&) override {}
  void TreeRefreshAllPages() override {}
  void GuiPrepareExitMenu() override {}
  Status DiscardChanges() override { return EFI_SUCCESS; }
  void HookLoadDefaults() override {}
  Status UserDefaultsSave() override { return EFI_SUCCESS; }
  void UserDefaultsRestore() override {}
  bool ResetPending() override { return false; }
  void SetResetPending(bool) override {}
  bool SavedDuringSetup() override { return false; }
  void SetSavedDuringSetup(bool) override {}
  void Quit() override {}
  void LanguageSnapshotTake() override {}
  void LanguageFromStored() override {}
  std::vector<uint8_t> CachedBootOrder() override { return {}; }
  Status BootOrderWrite(Bytes) override { return EFI_SUCCESS; }
  void TuningProfileSync() override {}
  void BriskDefaultsShow() override {}
  bool FromBriskPage() override { return false; }
  void BriskChoicesApply() override {}
  std::optional<Bytes> PinboardRecords() override { return std::nullopt; }
  void FrontPageOrderSave() override {}
  Status SaveChangesGraphical() override { return EFI_SUCCESS; }
  void SaveFailedNotice(Status) override {}
  void QuitAndReset() override {}

  void Step(const char* step) {
    if (!steps.empty()) steps += ", ";
    steps += step;
  }

  SetupPageKind displayed = SetupPageKind::Advanced;
  std::string steps;
  MsgBoxRecord asked;
};

class HotKeysTest : public testing::Test {
 protected:
  KeySteps needs_;
  ExitActions actions_{needs_};
  GraphicalHotKeys keys_{needs_, actions_};
};

TEST_F(HotKeysTest, EachKeyActsOnThePagesThatItServes) {
  constexpr auto Advanced = SetupPageKind::Advanced;
  constexpr auto Brisk = SetupPageKind::Brisk;
  constexpr auto Front = SetupPageKind::Front;
  const struct {
    ScanCode scan;
    SetupPageKind page;
    const char* steps;
  } cases[] = {
      {ScanCode::F1, Advanced, "ask 20"},
      {ScanCode::F1, Brisk, ""},
      {ScanCode::F2, Advanced, "ask 4"},
      {ScanCode::F2, Brisk, ""},
      {ScanCode::F5, Advanced, "ask 5"},
      {ScanCode::F5, Brisk, "ask 5"},
      {ScanCode::F5, Front, ""},
      {ScanCode::F7, Advanced, "keep item, to brisk"},
      {ScanCode::F7, Brisk, "restore item, to advanced"},
      {ScanCode::F7, Front, ""},
      {ScanCode::F10, Advanced, "brisk boot order, save&reset popup"},
      {ScanCode::F10, Brisk, "brisk boot order, save&reset popup"},
      // On the front page or over the confirm dialog nothing opens, but the dragged priority is taken over.
      {ScanCode::F10, Front, "brisk boot order"},
      {ScanCode::F10, SetupPageKind::Other, "brisk boot order"},
      {ScanCode::Escape, Advanced, "ask 16"},
      {ScanCode::Escape, Brisk, "work page"},
      {ScanCode::F3, Front, "pinboard"},
      {ScanCode::F4, Front, "lumio"},
      {ScanCode::F6, Front, "fan page"},
      {ScanCode::F8, Front, "boot menu"},
      {ScanCode::F9, Front, "search"},
      {ScanCode::F12, Front, "screenshot"},
      {ScanCode::F11, Advanced, ""},
      {ScanCode::Up, Advanced, ""},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(testing::Message() << "scan " << static_cast<int>(entry.scan) << " page "
                                    << static_cast<int>(entry.page));
    needs_.steps.clear();
    needs_.displayed = entry.page;
    keys_.GuiHotKeyDispatch(entry.scan, 0, 0);
    EXPECT_EQ(needs_.steps, entry.steps);
  }
}

TEST_F(HotKeysTest, TheGeneralHelpListsTheKeys) {
  keys_.GuiHotKeyDispatch(ScanCode::F1, 0, kShiftStateValid);
  EXPECT_EQ(needs_.asked.title, Str::GeneralHelp);
  EXPECT_EQ(needs_.asked.message, Str::HotKeyHelp);
}

TEST_F(HotKeysTest, AKeyHeldWithAModifierOrWithACharacterIsNoHotKey) {
  for (const uint32_t shift : {kLeftShiftPressed, kRightControlPressed, kLeftAltPressed, kRightLogoPressed}) {
    for (const ScanCode scan : {ScanCode::F1, ScanCode::F2, ScanCode::Escape, ScanCode::F12}) {
      needs_.steps.clear();
      keys_.GuiHotKeyDispatch(scan, 0, kShiftStateValid | shift);
      EXPECT_EQ(needs_.steps, "") << "scan " << static_cast<int>(scan) << " shift " << shift;
    }
  }
  keys_.GuiHotKeyDispatch(ScanCode::F2, u'a', 0);
  EXPECT_EQ(needs_.steps, "");
}

TEST_F(HotKeysTest, F7TwiceComesBackToTheAdvancedPage) {
  keys_.GuiHotKeyDispatch(ScanCode::F7, 0, 0);
  needs_.displayed = SetupPageKind::Brisk;
  keys_.GuiHotKeyDispatch(ScanCode::F7, 0, 0);
  EXPECT_EQ(needs_.steps, "keep item, to brisk, restore item, to advanced");
}

}  // namespace
