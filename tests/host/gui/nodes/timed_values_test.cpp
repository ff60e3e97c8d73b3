// Values read again as their refresh countdowns run out, tick by tick.

#include "gui/nodes/timed_values.h"

#include <gtest/gtest.h>

#include "gui/nodes/control_nodes.h"
#include "gui/nodes/node_values.h"
#include "tests/host/gui/nodes/fake_node_engine.h"
#include "tests/host/gui/nodes/nodes_fixture.h"
#include "tests/host/gui/nodes/quiet_tree_needs.h"

namespace {

using namespace nodes_test;

// The two public switches are what a test may change. No value event is ever active, and there is
// no advanced page.
class FakeTimedNeeds final : public TimedValueNeeds {
 public:
  bool WidgetsIdle() override { return idle; }
  bool PointerInUse() override { return pointerInUse; }
  bool ValueEventActive() override { return false; }
  SetupTreeNode* AdvPageRoot() override { return nullptr; }

  bool idle = true;
  bool pointerInUse = false;
};

class TimedValuesTest : public ::testing::Test {
 protected:
  // A row of `control` on the page; its value's item counts down from `countdown`.
  GuiItem& Row(const Control& control, uint8_t countdown, uint8_t ownInterval = 0) {
    // The value needs bytes behind it to be read again: one byte in store 30, matching the width
    // of 1.
    engine.widths[&control] = 1;
    engine.variables[30] = {0};
    SetupTreeNode& row = GuiAddControlRow(page, control);
    // The value is the second node of the row. The chain isn't checked, so pass only controls
    // whose row has a second node with an item.
    GuiItem& value = *row.firstChild->nextSibling->item;
    // Both numbers are set after the row is built, so that they replace whatever the row started
    // with.
    value.refreshCountdown = countdown;
    value.refreshInterval = ownInterval;
    return value;
  }

  // Declaration order matters: tree points to quiet and values, and timed refers to engine, tree
  // and needs.
  FakeNodeEngine engine;
  NodeValues values{engine, nullptr};
  QuietTreeNeeds quiet;
  SetupTree tree{SetupTreeNeeds{&quiet, &values, &quiet, &quiet}};
  FakeTimedNeeds needs;
  TimedValues timed{engine, tree, needs};
  SetupTreeNode page;
};

TEST_F(TimedValuesTest, ACountdownThatRunsOutReadsTheValueAgainAndStartsOverByTheControlsType) {
  struct Case {
    ControlType type;
    std::vector<uint8_t> op;
    uint8_t expectedCountdown;
  };
  // The control's interval is 30 each time and the item's own interval is 0, so the restart value
  // comes from the type: 30 / 10 = 3 or 30 / 5 = 6.
  const Case cases[] = {
      {ControlType::Numeric, NumericOp(1, 0x10, 0, 9, 1), 3},                  // a tenth of 30
      {ControlType::Date, QuestionOp(hii::IfrOp::Date, 0, 0, {}), 6},          // a fifth
      {ControlType::Checkbox, QuestionOp(hii::IfrOp::CheckBox, 0, 0, {}), 3},  // no own interval
  };
  for (const Case& test : cases) {
    // The row from the last round was built for a Control that has since gone out of scope, so it
    // must be dropped before the tree is walked again.
    page.firstChild.reset();
    engine.reloaded.clear();
    Control control = MakeControl(test.type, test.op);
    control.flags.refreshInterval = 30;
    // From 2, the first tick leaves 1 and reports nothing; the second reaches 0, reads the value
    // and starts the countdown over.
    GuiItem& item = Row(control, 2);

    EXPECT_FALSE(timed.TreeRefreshTimedValues(page)) << "one tick is left";
    EXPECT_TRUE(engine.reloaded.empty());
    EXPECT_TRUE(timed.TreeRefreshTimedValues(page));
    EXPECT_EQ(engine.reloaded, (std::vector<const Control*>{&control}));
    EXPECT_EQ(item.refreshCountdown, test.expectedCountdown);
  }
}

TEST_F(TimedValuesTest, AValueThatCannotBeReadChangesNothingAndAStoppedCountdownStaysStopped) {
  Control control = MakeControl(ControlType::Numeric, NumericOp(1, 0x10, 0, 9, 1));
  control.flags.refreshInterval = 30;
  GuiItem& item = Row(control, 1);
  // A failed read reports no change, but the countdown still restarts at 30 / 10 = 3, so the next
  // try comes three ticks later.
  engine.reloadStatus = EFI_UNSUPPORTED;
  EXPECT_FALSE(timed.TreeRefreshTimedValues(page));
  EXPECT_EQ(item.refreshCountdown, 3);

  // Zero means stopped, not due: the tick neither reads the value nor reports a change.
  item.refreshCountdown = 0;
  engine.reloaded.clear();
  EXPECT_FALSE(timed.TreeRefreshTimedValues(page));
  EXPECT_TRUE(engine.reloaded.empty());
}

TEST_F(TimedValuesTest, ADriversValueIsAskedForOnlyWhileTheWidgetsAreIdle) {
  Control control = MakeControl(ControlType::PopupSel, QuestionOp(hii::IfrOp::OneOf, 0, 0, {}));
  // With the callback flag the value is asked of the driver, which the fake records in updated,
  // and isn't reloaded from its store.
  control.flags.callback = true;
  // The item's own interval is used undivided, so the countdown restarts at 4.
  GuiItem& item = Row(control, 1, /*ownInterval=*/4);

  needs.idle = false;
  EXPECT_FALSE(timed.TreeRefreshTimedValues(page));
  EXPECT_TRUE(engine.updated.empty());
  EXPECT_EQ(item.refreshCountdown, 4) << "the countdown starts over all the same";

  needs.idle = true;
  // The missed turn put the countdown back to 4; 1 makes the next tick due again.
  item.refreshCountdown = 1;
  engine.backedUp = &control;
  EXPECT_TRUE(timed.TreeRefreshTimedValues(page));
  EXPECT_EQ(engine.updated, (std::vector<const Control*>{&control}));
  EXPECT_EQ(engine.backedUp, nullptr) << "no staged old value goes with the driver's own change";
  EXPECT_TRUE(engine.reloaded.empty());
}

TEST_F(TimedValuesTest, ABoardReadingOffTheScreenWaits) {
  OwnItemData reading;
  auto node = std::make_unique<SetupTreeNode>();
  node->item = std::make_unique<GuiItem>();
  node->item->kind = GuiItemKind::Engine;
  node->item->subKind = ItemSubKind::BoardInfoText;
  node->item->data = &reading;
  node->item->refreshCountdown = 1;
  node->item->refreshInterval = 2;
  // The tree takes over the node, so node is empty from here on and the returned reference has to
  // be used.
  SetupTreeNode& added = TreeAppendChild(page, std::move(node));

  EXPECT_FALSE(timed.TreeRefreshTimedValues(page)) << "it has no widget on the screen";
  // The countdown restarts from the item's own interval, so the reading gets another chance two
  // ticks later.
  EXPECT_EQ(added.item->refreshCountdown, 2);
  EXPECT_EQ(added.updateLevel, NodeUpdateLevel::None);
  EXPECT_TRUE(engine.reloaded.empty());
}

TEST_F(TimedValuesTest, AnActionThatStandsForAReadingAsksItsDriverAndMarksTheRowsItFeeds) {
  // SUPPRESS_IF EQ_ID_VAL (question 5 == 11) ACTION END
  const std::vector<uint8_t> suppress = {Raw(hii::IfrOp::SuppressIf), 2 | hii::kIfrScopeBit};
  // Opcode, length 6, then two little-endian words: question id 5 and value 11.
  const std::vector<uint8_t> compare = {Raw(hii::IfrOp::EqIdVal), 6, 5, 0, 11, 0};
  // The head is kept apart because its size, 2 + 6 = 8 bytes, is the offset of the action's opcode
  // in the package.
  const std::vector<uint8_t> head = Concat({suppress, compare});
  auto package = std::make_shared<const std::vector<uint8_t>>(
      Concat({head, QuestionOp(hii::IfrOp::Action, 0, 0, Le(0, 2)), {Raw(hii::IfrOp::End), 2}}));
  Control action = MakeControl(ControlType::Action, {});
  // Condition and opcode are two positions in the same package: the suppressing expression at 0
  // and the action itself at 8.
  action.condition = IfrPosition::At(package, 0);
  action.op = IfrPosition::At(package, static_cast<uint32_t>(head.size()));
  action.flags.callback = true;
  action.flags.refreshInterval = 7;
  const Control fed = MakeControl(ControlType::Numeric, NumericOp(1, 0x10, 0, 9, 1));

  SetupTreeNode& fedRow = GuiAddControlRow(page, fed);
  SetupTreeNode& actionRow = GuiAddControlRow(page, action);
  // Building the rows may already mark nodes for an update. Clearing the marks makes sure that
  // those checked below come from the tick.
  TreeForEach(page, [](SetupTreeNode& node) { node.updateLevel = NodeUpdateLevel::None; });
  SetupTreeNode& value = *actionRow.firstChild->nextSibling;
  value.item->refreshCountdown = 1;

  EXPECT_TRUE(timed.TreeRefreshTimedValues(page));
  EXPECT_EQ(engine.actions, (std::vector<const Control*>{&action}));
  EXPECT_EQ(value.item->refreshCountdown, 7) << "an action counts its interval as it stands";
  // Both nodes of the fed row are marked, not just the one with the value.
  EXPECT_EQ(fedRow.firstChild->updateLevel, NodeUpdateLevel::ValueText);
  EXPECT_EQ(fedRow.firstChild->nextSibling->updateLevel, NodeUpdateLevel::ValueText);
}

}  // namespace
