// The special actions of activated submenus: boots that wait for a pending reset, path lists that fall back to the
// Secure Boot warning, and the action table's walk.

#include "gui/nodes/special_action.h"

#include <gtest/gtest.h>

#include "gui/nodes/node_values.h"
#include "tests/host/gui/nodes/fake_node_engine.h"
#include "tests/host/gui/nodes/nodes_fixture.h"
#include "tests/host/gui/nodes/quiet_tree_needs.h"

namespace {

// The confirm titles in the engine's own strings: "Save & reset" and "WARNING".
constexpr StringId kSaveAndResetTitle = 43;
// These ids have to match the engine's string table: the fake records the title id of each
// confirm, and the tests compare it by number.
constexpr StringId kWarningTitle = 72;

using namespace nodes_test;

// One object stands behind both interfaces, so SpecialActions and WidgetEvents report to the same
// recorder. Calls whose order matters are appended to one string, log; other results go to their
// own fields.
class RecordingSpecialNeeds final : public SpecialActionNeeds, public WidgetEventNeeds {
 public:
  uint16_t CompareValue(const Control&, size_t& index) override {
    // The index is an out-parameter. Special() ignores it and hands out the one record, so zero
    // will do.
    index = 0;
    return compared;
  }
  const SpecialRecord* Special(size_t) override { return &record; }
  bool ResetRequired() override { return resetPending; }
  bool StayInSetup() override { return false; }
  ScreenResolution CurrentResolution() override { return {1024, 768}; }
  void ScreenSave() override { log += "save "; }
  void PointerHandOver() override { log += "pointer "; }
  void PointerTakeBack() override { log += "back "; }
  // This leaves no mark in log, so the tests check that the old resolution came back but not when.
  void SetClosestMode(ScreenResolution resolution) override { restoredWidth = resolution.width; }
  void ScreenRestore() override { log += "restore "; }
  void BootLaunchEntry(uint16_t entry) override { log += "entry" + std::to_string(entry) + " "; }
  // The firmware file can't be booted here, which lets a test show that a path list goes on after
  // this failure.
  Status BootFromFilePath(const Guid&) override { return EFI_NOT_FOUND; }
  Status BootFromRemovable(StringView path) override {
    paths.emplace_back(path);
    // A path boots only when it equals goodPath, so a test that leaves goodPath unset sees its
    // listed paths refused.
    return path == goodPath ? EFI_SUCCESS : EFI_SECURITY_VIOLATION;
  }
  void ActionTableRun(uint16_t code) override { actionsRun.push_back(code); }
  void PopupListRebuild(GuiItem&) override {}
  void ConfigAccessCall(const Control&, QuestionId, uint64_t) override {}
  void SelectLegacyGroup(uint16_t) override {}
  void ReadHddSecurity(uint16_t) override {}
  void DriverHealthCount(uint16_t) override {}
  void DriverHealthRepair(const Control&, uint16_t) override {}

  void SetResetRequired() override {}
  void HotKeyDispatch(const KeyTyped&) override {}
  bool ModalDialogUp() override { return false; }
  void PasswordTypeChar(const GuiItem&, char16_t, bool) override {}
  void ConfirmDialogShow(const ConfirmMessage& message, uint32_t action) override {
    confirmed.emplace_back(message.title, action);
  }
  void ModalQuit() override {}
  void ClearDialogDone() override {}
  SetupTreeNode* PopupListRoot() override { return nullptr; }
  void ClearPopupListItems() override {}
  void OpenPage(PageIndex) override {}
  PagePathLimit PathLimit() override { return {}; }
  SetupTreeNode* AdvPageRoot() override { return nullptr; }
  bool RefreshTimedValues(SetupTreeNode&) override { return false; }
  void AdvHeaderNextInfoItem() override {}
  SetupTreeNode* BriskPageRoot() override { return nullptr; }
  void BriskPageNextInfoItem(GuiItem&) override {}
  SetupTreeNode* DateTimeDialogRoot() override { return nullptr; }
  void PasswordDialogShow(const Control&) override {}
  void FocusView(CView&) override {}
  bool SpecialAction(const Control&, GuiItem&) override { return false; }

  SpecialRecord record;
  uint16_t compared = 3;
  bool resetPending = false;
  std::string log;
  uint32_t restoredWidth = 0;
  std::vector<String> paths;
  String goodPath;
  std::vector<uint16_t> actionsRun;
  std::vector<std::pair<StringId, uint32_t>> confirmed;
};

// Members are built in the order they are declared, and later ones hold references or pointers to
// earlier ones: values to engine, tree to quiet and values, actions to needs and tree. Keep that
// order when adding a member.
class SpecialActionTest : public ::testing::Test {
 protected:
  FakeNodeEngine engine;
  NodeValues values{engine, nullptr};
  QuietTreeNeeds quiet;
  SetupTree tree{SetupTreeNeeds{&quiet, &values, &quiet, &quiet}};
  RecordingSpecialNeeds needs;
  SpecialActions actions{needs, needs, tree};
  Control submenu = MakeControl(ControlType::Submenu, QuestionOp(hii::IfrOp::Ref, 0, 0, {}));
  GuiItem item = ValueItem(submenu);
};

TEST_F(SpecialActionTest, ABootEntryWaitsForAPendingResetAndReturnsToItsScreen) {
  needs.record = {.flags = special_record::kRunsAction, .actionCode = 1};
  needs.resetPending = true;
  // The result is true although nothing boots: the question to the user already counts as handling
  // the activation.
  EXPECT_TRUE(actions.GuiSpecialAction(submenu, item));
  EXPECT_EQ(needs.confirmed, (std::vector<std::pair<StringId, uint32_t>>{{kSaveAndResetTitle, 9}}));
  EXPECT_EQ(needs.log, "") << "no boot while a reset is pending";

  needs.resetPending = false;
  EXPECT_TRUE(actions.GuiSpecialAction(submenu, item));
  // The pointer is handed over after the screen is saved and taken back before it is restored. The
  // number in entry3 is the compared value, not the action code 1.
  EXPECT_EQ(needs.log, "save pointer entry3 back restore ");
  EXPECT_EQ(needs.restoredWidth, 1024u);
}

TEST_F(SpecialActionTest, APathListTriesEachPathAndWarnsOfSecureBootWhenAllFail) {
  // The text is split at the bar, giving two paths to try in order. Both are refused, yet a single
  // warning follows for the whole list.
  needs.record = {.text = u"\\a.efi|\\b.efi", .flags = special_record::kBootListedPaths};
  EXPECT_TRUE(actions.GuiSpecialAction(submenu, item));
  EXPECT_EQ(needs.paths, (std::vector<String>{u"\\a.efi", u"\\b.efi"}));
  ASSERT_EQ(needs.confirmed.size(), 1u);
  EXPECT_EQ(needs.confirmed[0], (std::pair<StringId, uint32_t>{kWarningTitle, 20}));

  // The recorders only ever add up, so they are emptied before the second run.
  needs.confirmed.clear();
  needs.paths.clear();
  needs.goodPath = u"\\a.efi";
  needs.record.flags |= special_record::kBootFirmwareFile;  // the firmware file fails first
  EXPECT_TRUE(actions.GuiSpecialAction(submenu, item));
  EXPECT_EQ(needs.paths, std::vector<String>{u"\\a.efi"}) << "the first success ends the list";
  EXPECT_TRUE(needs.confirmed.empty()) << "a later success clears the failed boot";
}

TEST_F(SpecialActionTest, AnActionRecordRunsThePagesEntryOfItsComparedValue) {
  // With code 2 the compared value 3 goes to the action table, where code 1 in the boot test sent
  // it to a boot entry.
  needs.record = {.flags = special_record::kRunsAction, .actionCode = 2};
  needs.compared = 3;
  EXPECT_TRUE(actions.GuiSpecialAction(submenu, item));
  EXPECT_EQ(needs.actionsRun, std::vector<uint16_t>{3});

  // 0xFFFE stands for no value. The action table isn't run, and false leaves the activation to the
  // caller.
  needs.compared = 0xFFFE;
  EXPECT_FALSE(actions.GuiSpecialAction(submenu, item)) << "a condition without a compared value";
  EXPECT_EQ(needs.actionsRun.size(), 1u);
}

TEST_F(SpecialActionTest, ABootMenuEntryIsChosenAndBootedWithTheScreenKeptAroundIt) {
  // The handler lambda captures nothing, so its counter must be static. It is set to zero again
  // because a static outlives one run of the test.
  static int handled = 0;
  handled = 0;
  WidgetEvents events{engine, tree, needs};
  // The high word, 4, is the entry that gets selected and booted; the low word holds the string
  // id.
  OwnItemData entry{.value = 0x0004'0051, .handler = [](GuiItem&, uint64_t) { ++handled; }};
  GuiItem own{.kind = GuiItemKind::Own, .subKind = ItemSubKind{0x10073}, .data = &entry};

  events.OnWidgetEvent(own, {WidgetEventCode::ValueChanged, {}});
  EXPECT_EQ(needs.log, "") << "nothing boots before the entry wires the boot in";
  EXPECT_EQ(handled, 1);

  events.SetSpecialActions(&actions);
  events.OnWidgetEvent(own, {WidgetEventCode::ValueChanged, {}});
  EXPECT_EQ(engine.selectedEntry, uint16_t{4}) << "the index follows the title's string id";
  // Unlike the submenu's boot, this path doesn't hand the pointer over, so the log has no pointer
  // or back step.
  EXPECT_EQ(needs.log, "save entry4 restore ");
  EXPECT_EQ(needs.restoredWidth, 1024u);
  EXPECT_EQ(handled, 2);
}

}  // namespace
