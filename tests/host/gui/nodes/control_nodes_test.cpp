// Style tables and their scaling, engine controls as rows of nodes, and the look-up of engine pages.

#include "gui/nodes/control_nodes.h"

#include <gtest/gtest.h>

#include "gui/nodes/default_styles.h"
#include "gui/nodes/style_table.h"
#include "tests/host/gui/nodes/nodes_fixture.h"

namespace {

using namespace nodes_test;

constexpr NodeStyleId kStyle{0x4000};
constexpr NodeStyleId kOtherStyle{0x4001};
constexpr NodeStyleId kEmptyStyle{0x4002};
constexpr StyleScale k1280x1024{1280.0 / 1024.0, 1024.0 / 768.0};

constexpr Guid kIconGuid = "0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9"_guid;

constexpr uint32_t S(NodeStyleId style) { return static_cast<uint32_t>(style); }

constexpr StyleEntry kTable[] = {
    StyleInt(S(kStyle), 303, 250),         // a width, scaled across
    StyleInt(S(kStyle), 304, 25),          // a height, scaled down
    StyleInt(S(kStyle), 301, -10),         // a position, scaled towards zero
    StyleInt(S(kStyle), 305, 0xFF1CECFE),  // a colour, never scaled
    StyleInt(S(kStyle), 320, 7),           // no known kind: left out
    StyleInt(S(kStyle), 396, 0x80112233),  // a label's background colour
    StyleGuid(S(kStyle), 380, kIconGuid),  // the hover-focused icon
    StyleInt(S(kStyle), 372, 0x12345678),  // an image id: two bytes
    StyleInt(S(kStyle), 330, 0x0102),      // a byte
    StyleEnd(S(kStyle)),
    StyleEnd(S(kEmptyStyle)),
    StyleInt(S(kOtherStyle), 303, 1),
    StyleEnd(S(kOtherStyle)),
    StyleInt(S(kStyle), 303, 999),  // a later run of the same id is never taken
    StyleEnd(S(kStyle)),
    StyleEntry{},
};

std::vector<std::pair<int32_t, std::vector<uint8_t>>> Flatten(const NodeAttr* list) {
  std::vector<std::pair<int32_t, std::vector<uint8_t>>> out;
  for (; list; list = list->next.get()) out.emplace_back(list->id, list->data);
  return out;
}

TEST(StyleTable, ARunBecomesAScaledListOfKnownAttributes) {
  const auto list = NodeAttrsFromStyle(StyleFindRun(kTable, kStyle), k1280x1024);
  const auto attrs = Flatten(list.get());
  constexpr StyleEntry kGuidEntry = StyleGuid(0, 0, kIconGuid);
  const std::vector<uint8_t> guidBytes(kGuidEntry.value.begin(), kGuidEntry.value.end());
  const std::vector<std::pair<int32_t, std::vector<uint8_t>>> expected = {
      {303, Le(312, 4)},        {304, Le(33, 4)},         {301, Le(static_cast<uint32_t>(-12), 4)},
      {305, Le(0xFF1CECFE, 4)}, {396, Le(0x80112233, 4)}, {380, guidBytes},
      {372, Le(0x5678, 2)},     {330, Le(0x02, 1)},
  };
  EXPECT_EQ(attrs, expected);
}

TEST(StyleTable, ApplyingTakesTheFirstRunAndLeavesNodesOfUnlistedStyles) {
  SetupTreeNode root;
  root.style = kStyle;
  auto& unlisted = TreeAppendChild(root, std::make_unique<SetupTreeNode>());
  unlisted.style = NodeStyleId{0x7777};
  NodeAttrAppend(unlisted.attributes, 305, Le(1, 4));
  auto& emptied = TreeAppendChild(root, std::make_unique<SetupTreeNode>());
  emptied.style = kEmptyStyle;
  NodeAttrAppend(emptied.attributes, 305, Le(1, 4));

  TreeApplyStyles(root, kTable, StyleScale{});

  ASSERT_NE(NodeAttrFind(root.attributes.get(), 303), nullptr);
  EXPECT_EQ(NodeAttrFind(root.attributes.get(), 303)->U32(), 250u);
  EXPECT_EQ(Flatten(unlisted.attributes.get()).size(), 1u) << "a style the table lacks keeps the node's list";
  EXPECT_EQ(emptied.attributes, nullptr) << "a run of no entries empties it";
  for (SetupTreeNode* node : {&root, &unlisted, &emptied}) EXPECT_EQ(node->updateLevel, NodeUpdateLevel::Content);
}

TEST(StyleTable, TheDefaultTableHoldsEveryStyleThatControlRowsUse) {
  for (NodeStyleId style :
       {row_style::kControlRow, row_style::kPrompt, row_style::kSubmenu, row_style::kHelp, row_style::kCheckboxValue,
        row_style::kSubtitlePrompt, row_style::kTextPrompt, row_style::kTextValue, row_style::kCheckboxPrompt,
        row_style::kOneOfValue, row_style::kOneOfPrompt, row_style::kPasswordValue, row_style::kDateValue,
        row_style::kTimeValue, row_style::kEditValue})
    EXPECT_FALSE(StyleFindRun(DefaultStyleTable(), style).empty()) << static_cast<uint32_t>(style);
  const auto prompt = NodeAttrsFromStyle(StyleFindRun(DefaultStyleTable(), row_style::kPrompt), StyleScale{});
  EXPECT_EQ(NodeAttrFind(prompt.get(), widget_attr::kWidth)->U32(), 500u);
}

struct NumericCase {
  uint8_t width;
  uint8_t display;
  ValueFormatKind format;
  NodeDataType data;
};

TEST(ControlNodes, ANumericIsShownByItsWidthAndSign) {
  const NumericCase cases[] = {
      {1, 0x10, value_format::kUnsigned8, node_data::kUnsigned8},
      {1, 0x00, value_format::kSigned8, node_data::kSigned8},
      {2, 0x20, value_format::kUnsigned16, node_data::kUnsigned16},
      {4, 0x30, value_format::kUnsigned32, node_data::kUnsigned32},
      {8, 0x00, value_format::kSigned64, node_data::kSigned64},
  };
  for (const NumericCase& test : cases) {
    const Control control = MakeControl(ControlType::Numeric, NumericOp(test.width, test.display, 0, 100, 1));
    SetupTreeNode node;
    GuiMapControlToNode(node, control);
    EXPECT_EQ(node.valueFormat, test.format) << int{test.width} << "/" << int{test.display};
    EXPECT_EQ(node.dataType, test.data) << int{test.width} << "/" << int{test.display};
    EXPECT_EQ(node.widgetType, WidgetTypeId::EditBox);
    EXPECT_TRUE(node.reportEdits);
  }
}

TEST(ControlNodes, RowsHoldAPromptAndAValueButForSubtitlesAndSubmenus) {
  SetupTreeNode page;
  const Control oneOf = MakeControl(ControlType::PopupSel, QuestionOp(hii::IfrOp::OneOf, 0, 0, {}));
  const Control subtitle = MakeControl(ControlType::Subtitle, StatementOp(hii::IfrOp::Subtitle, {0}));
  const Control submenu = MakeControl(ControlType::Submenu, QuestionOp(hii::IfrOp::Ref, 0, 0, {0, 0}));

  SetupTreeNode& oneOfRow = GuiAddControlRow(page, oneOf);
  EXPECT_EQ(oneOfRow.widgetType, WidgetTypeId::Group);
  EXPECT_EQ(oneOfRow.item->subKind, ItemSubKind::ControlRow);
  SetupTreeNode& prompt = *oneOfRow.firstChild;
  EXPECT_EQ(prompt.style, row_style::kOneOfPrompt);
  SetupTreeNode& value = *prompt.nextSibling;
  EXPECT_EQ(value.item->subKind, ItemSubKind::Value);
  EXPECT_EQ(value.widgetType, WidgetTypeId::DropDown);
  EXPECT_EQ(value.dataType, node_data::kOptionList);
  EXPECT_EQ(value.updateLevel, NodeUpdateLevel::Content);
  EXPECT_EQ(value.item->EngineControl(), &oneOf);

  SetupTreeNode& subtitleRow = GuiAddControlRow(page, subtitle);
  EXPECT_EQ(subtitleRow.firstChild->style, row_style::kSubtitlePrompt);
  EXPECT_EQ(subtitleRow.firstChild->nextSibling, nullptr);

  SetupTreeNode& submenuRow = GuiAddControlRow(page, submenu);
  EXPECT_EQ(submenuRow.firstChild->widgetType, WidgetTypeId::Button);
  EXPECT_TRUE(submenuRow.firstChild->reportEdits);
  EXPECT_EQ(submenuRow.firstChild->nextSibling, nullptr);
  EXPECT_EQ(submenuRow.previousSibling, &subtitleRow);
}

TEST(ControlNodes, ATypeWithoutAValueLeavesTheNodeAsItWas) {
  const Control rule = MakeControl(ControlType::Rule, StatementOp(hii::IfrOp::Rule));
  SetupTreeNode node;
  node.widgetType = WidgetTypeId::Image;
  node.reportEdits = true;
  GuiMapControlToNode(node, rule);
  EXPECT_EQ(node.widgetType, WidgetTypeId::Image);
  EXPECT_FALSE(node.reportEdits);
}

TEST(ControlNodes, PagesAreFoundInEveryFormSetButNotWithoutAPackageListOrOnceDead) {
  constexpr Guid kEngineForms = "7B59104A-C00D-4158-87FF-F04D6396A915"_guid;
  constexpr Guid kOther = "11111111-2222-3333-4444-555555555555"_guid;
  SetupData setup;
  setup.formSets = {{kOther}, {kEngineForms}};
  const auto handle = reinterpret_cast<HiiHandle>(uintptr_t{0x2000});
  setup.pages = {
      Page{.hii = nullptr, .formSet = 1, .form = 10003, .index = 0},
      Page{.hii = handle, .life = PageLife::Dead, .formSet = 1, .form = 10003, .index = 1},
      Page{.hii = handle, .formSet = 1, .form = 10003, .index = 2},
      Page{.hii = handle, .formSet = 0, .form = 10003, .index = 3},
  };
  const Page* found = GuiFindPageRecord(setup, 10003);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->index, 2) << "the engine's own form set is searched too";
  EXPECT_EQ(GuiFindPageRecord(setup, 10004), nullptr);
  EXPECT_EQ(GuiFindPageRecordByGuid(setup, 10003, kOther)->index, 3);
  EXPECT_EQ(GuiFindPageRecordByGuid(setup, 10003, "99999999-2222-3333-4444-555555555555"_guid), nullptr);
}

}  // namespace
