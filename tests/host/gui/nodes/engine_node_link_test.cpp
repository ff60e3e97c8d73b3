// The engine behind the nodes: the runtime clock and the driver callbacks as an engine that has not started sees
// them.

#include "gui/nodes/engine_node_link.h"

#include <gtest/gtest.h>

#include "tests/host/engine/platform/bare_engine.h"
#include "tests/host/gui/nodes/nodes_fixture.h"

namespace {

class EngineNodeLinkTest : public ::testing::Test {
 protected:
  HostFirmware firmware_;
  BareEngine bare_{firmware_};
  EngineNodeLink link_{bare_.engine};
};

TEST_F(EngineNodeLinkTest, TheClockKeepsATimeAndRefusesAnImpossibleOne) {
  const Time set{.year = 2031, .month = 5, .day = 6, .hour = 7, .minute = 8, .second = 9};
  ASSERT_EQ(link_.SetTime(set), EFI_SUCCESS);
  Time now{};
  ASSERT_EQ(link_.GetTime(now), EFI_SUCCESS);
  EXPECT_EQ(now.year, 2031);
  EXPECT_EQ(now.day, 6);

  Time impossible = set;
  impossible.month = 13;
  EXPECT_TRUE(Failed(link_.SetTime(impossible)));
}

TEST_F(EngineNodeLinkTest, BeforeTheFormsArePreparedNoDriverIsCalledAndNoValueRead) {
  const Control control =
      nodes_test::MakeControl(ControlType::Checkbox, nodes_test::QuestionOp(hii::IfrOp::CheckBox, 0, 0, {}));
  EXPECT_EQ(link_.ValueUpdate(control), EFI_NOT_READY);
  link_.BackupValue(&control);
  uint8_t byte = 0;
  EXPECT_TRUE(Failed(link_.ReadValue(control.variable, 0, MutableBytes(&byte, 1))));
}

TEST_F(EngineNodeLinkTest, ATemplateOfNoListAndAListOfNoRecordGiveNoRows) {
  EngineTemplateLink templates{bare_.engine};
  const Control control =
      nodes_test::MakeControl(ControlType::Checkbox, nodes_test::QuestionOp(hii::IfrOp::CheckBox, 0, 0, {}));
  EXPECT_FALSE(templates.CompareOf(control)) << "a control without a condition";
  EXPECT_EQ(templates.Special(bare_.engine.specialRecords().size()), nullptr);
  EXPECT_TRUE(templates.VariableBytes(kMaxSetupVariables).empty());
  EXPECT_FALSE(templates.InstancePrompt(template_list::kDisks, 0));
}

}  // namespace
