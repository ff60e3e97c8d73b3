/*
 * Feeds scan codes to GraphicalHotKeys and checks which page action or question follows on each
 * kind of page. KeySteps and ExitActions both report into one ActionSteps record, so the steps of
 * the keys and of the exit actions stand in the order in which they ran. A test sets the displayed
 * page in that record, dispatches a key and reads the outcome as one line of text, and reading it
 * empties the record for the next key.
 */
#include "pages/actions/hot_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/setup_strings.h"
#include "tests/host/pages/actions/action_steps.h"

namespace {

using action_steps::ActionSteps;

// Records what the keys ask of the pages into the exit actions' record of steps.
class KeySteps final : public HotKeyNeeds {
 public:
  explicit KeySteps(ActionSteps& steps) : steps_(steps) {}

  // Read from the record at each call, so a test can change the page between two keys.
  SetupPageKind DisplayedPageKind() override { return steps_.page; }
  void WorkPageShow() override { steps_.Step("work page"); }
  void PinHotKey() override { steps_.Step("pinboard"); }
  void LumioHotKey() override { steps_.Step("lumio"); }
  void BootMenuHotKey() override { steps_.Step("boot menu"); }
  void SearchHotKey() override { steps_.Step("search"); }
  void ScreenshotHotKey() override { steps_.Step("screenshot"); }
  void FanPageHotKey() override { steps_.Step("fan page"); }
  // Records no step and answers false, so the Escape cases in the table show only what the keys do
  // after that answer.
  bool FeaturePageEscape() override { return false; }
  void AdvancedReturnItemKeep() override { steps_.Step("keep item"); }
  void AdvancedReturnItemRestore() override { steps_.Step("restore item"); }
  void BriskPageRefresh() override { steps_.Step("to brisk"); }
  void BriskToAdvanced() override { steps_.Step("to advanced"); }
  void BriskBootOrderApply() override { steps_.Step("brisk boot order"); }

 private:
  ActionSteps& steps_;
};

class HotKeysTest : public testing::Test {
 protected:
  // What a key did: its steps, then the questions it asked, by code.
  std::string Done() {
    std::string done = needs_.steps;
    // With no steps a question of code 20 reads "ask 20"; after a step it would read "keep item,
    // ask 20".
    for (const ActionSteps::Asked& asked : needs_.asked)
      done += (done.empty() ? "ask " : ", ask ") + std::to_string(asked.code);
    // Without the clearing, the table's second case, which expects nothing, would still read "ask
    // 20" from the first.
    needs_.steps.clear();
    needs_.asked.clear();
    return done;
  }

  // Declared in the order of their references: the record, then the two that write to it, then the
  // keys that use both.
  ActionSteps needs_;
  KeySteps keyNeeds_{needs_};
  ExitActions actions_{needs_};
  GraphicalHotKeys keys_{keyNeeds_, actions_};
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
    // Set before the dispatch, because the same scan code has different results on different
    // pages.
    needs_.page = entry.page;
    keys_.GuiHotKeyDispatch(entry.scan, 0, 0);
    EXPECT_EQ(Done(), entry.steps);
  }
}

TEST_F(HotKeysTest, TheGeneralHelpListsTheKeys) {
  // The shift state is marked valid but holds no modifier, so the key still counts as a hot key.
  keys_.GuiHotKeyDispatch(ScanCode::F1, 0, kShiftStateValid);
  ASSERT_EQ(needs_.asked.size(), 1u);
  // Done() keeps only a question's code; here its two strings are compared as well.
  EXPECT_EQ(needs_.asked[0], (ActionSteps::Asked{Str::GeneralHelp, Str::HotKeyHelp, 20}));
}

TEST_F(HotKeysTest, AKeyHeldWithAModifierOrWithACharacterIsNoHotKey) {
  for (const uint32_t shift : {kLeftShiftPressed, kRightControlPressed, kLeftAltPressed, kRightLogoPressed}) {
    for (const ScanCode scan : {ScanCode::F1, ScanCode::F2, ScanCode::Escape, ScanCode::F12}) {
      keys_.GuiHotKeyDispatch(scan, 0, kShiftStateValid | shift);
      EXPECT_EQ(Done(), "") << "scan " << static_cast<int>(scan) << " shift " << shift;
    }
  }
  // The shift state is 0 here, so the character alone turns the key away.
  keys_.GuiHotKeyDispatch(ScanCode::F2, u'a', 0);
  EXPECT_EQ(Done(), "");
}

TEST_F(HotKeysTest, F7TwiceComesBackToTheAdvancedPage) {
  keys_.GuiHotKeyDispatch(ScanCode::F7, 0, 0);
  // The fake only records the change of page, so the test moves to the Brisk page itself.
  needs_.page = SetupPageKind::Brisk;
  keys_.GuiHotKeyDispatch(ScanCode::F7, 0, 0);
  // Done() was not called between the keys, so the text holds the steps of both.
  EXPECT_EQ(Done(), "keep item, to brisk, restore item, to advanced");
}

}  // namespace
