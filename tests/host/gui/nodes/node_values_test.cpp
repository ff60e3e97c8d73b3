// The values, states and data records that the nodes of engine controls hand their widgets.

#include "gui/nodes/node_values.h"

#include <gtest/gtest.h>

#include "tests/host/gui/nodes/fake_node_engine.h"
#include "tests/host/gui/nodes/nodes_fixture.h"
#include "tests/host/gui/nodes/quiet_tree_needs.h"

namespace {

using namespace nodes_test;

constexpr VariableIndex kStore = 30;
constexpr uint16_t kWidth4 = 4;

class NodeValuesTest : public ::testing::Test {
 protected:
  // A four-byte one-of at offset 2 of the store, with `values` as its options.
  Control OneOf(VariableIndex variable = kStore) {
    Control control = MakeControl(ControlType::PopupSel, QuestionOp(hii::IfrOp::OneOf, 2, 2, {}), variable);
    return control;
  }
  void Offer(const Control& control, std::vector<uint64_t> values) {
    OptionList list;
    list.values = values;
    list.tokens.assign(values.size(), 50);
    engine.options[&control] = list;
    engine.widths[&control] = kWidth4;
    engine.offsets[&control] = 2;
  }

  uint64_t Stored(VariableIndex variable, size_t offset, size_t width) {
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) value |= uint64_t{engine.variables[variable][offset + i]} << (8 * i);
    return value;
  }

  FakeNodeEngine engine;
  NodeValues values{engine, nullptr};
};

TEST_F(NodeValuesTest, AOneOfMatchingNoOptionIsMendedInTheWholeWidthOfTheQuestion) {
  Control control = OneOf();
  Offer(control, {0x20000, 0x10000, 0x30000});
  engine.variables[kStore] = Concat({{0, 0}, Le(5, 4)});
  GuiItem item = ValueItem(control);

  control.standardDefault = Le(7, 4);  // no option has it either
  EXPECT_EQ(values.BuildValueText(item), Le(1, 8)) << "the smallest option, the second";
  EXPECT_EQ(Stored(kStore, 2, 4), 0x10000u) << "written with all four bytes";

  control.standardDefault = Le(0x30000, 4);
  engine.variables[kStore] = Concat({{0, 0}, Le(5, 4)});
  EXPECT_EQ(values.BuildValueText(item), Le(2, 8)) << "the default, when an option has it";
  EXPECT_EQ(Stored(kStore, 2, 4), 0x30000u);
}

TEST_F(NodeValuesTest, BootOrderRowsShowTheirFirstOptionUnmatchedAndHiddenOnesKeepTheirBytes) {
  Control order = OneOf(engine_variable::kBootOrder);
  Offer(order, {3, 4});
  engine.variables[engine_variable::kBootOrder] = {0, 0, 9, 0, 0, 0};
  GuiItem item = ValueItem(order);
  EXPECT_EQ(values.BuildValueText(item), Le(0, 8));
  EXPECT_EQ(engine.announcedWrites, 0);

  item.valueText = Le(1, 8);
  engine.states[&order] = ControlState::Hidden;
  EXPECT_EQ(values.BuildValueText(item), Le(1, 8));
}

TEST_F(NodeValuesTest, AStringIsHandedOverUpToItsFirstZeroAndAlwaysTerminated) {
  const Control control = MakeControl(ControlType::String, QuestionOp(hii::IfrOp::String, 0, 0, {0, 3, 0}));
  engine.widths[&control] = 6;
  GuiItem item = ValueItem(control);

  engine.variables[kStore] = {'A', 0, 'B', 0, 'C', 0};  // the whole width, no terminator
  EXPECT_EQ(values.BuildValueText(item), TextBytes(u"ABC"));
  engine.variables[kStore] = {'A', 0, 0, 0, 'Z', 0};  // a short text, then old bytes
  EXPECT_EQ(values.BuildValueText(item), TextBytes(u"A"));
}

TEST_F(NodeValuesTest, APasswordIsAlwaysZeroBytesOfItsWidth) {
  const Control control = MakeControl(ControlType::Password, QuestionOp(hii::IfrOp::Password, 0, 0, {}));
  engine.widths[&control] = 8;
  engine.variables[kStore] = std::vector<uint8_t>(8, 'x');
  GuiItem item = ValueItem(control);
  EXPECT_EQ(values.BuildValueText(item), std::vector<uint8_t>(8, 0));
}

TEST_F(NodeValuesTest, ANumericGetsItsRangeWithItsWholeStep) {
  Control hex = MakeControl(ControlType::Numeric, NumericOp(4, 0x20, 1, 0x10000, 0x100));
  SetupTreeNode node;
  node.item = std::make_unique<GuiItem>(ValueItem(hex));
  const auto record = values.BuildNodeData(node);
  const auto* range = NodeRecordAs<RangeData>(record.get());
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(range->tag, node_data::kUnsigned32);
  EXPECT_EQ(range->display, RangeData::Display::Hex);
  EXPECT_EQ(range->minimum, 1u);
  EXPECT_EQ(range->maximum, 0x10000u);
  EXPECT_EQ(range->step, 0x100u) << "a step of 256 is not cut to a byte";

  Control signedByte = MakeControl(ControlType::Numeric, NumericOp(1, 0x00, 0x80, 0x7F, 1));
  node.item = std::make_unique<GuiItem>(ValueItem(signedByte));
  const auto signedRecord = values.BuildNodeData(node);
  const auto* signedRange = NodeRecordAs<RangeData>(signedRecord.get());
  ASSERT_NE(signedRange, nullptr);
  EXPECT_EQ(signedRange->tag, node_data::kSigned8);
  EXPECT_EQ(signedRange->display, RangeData::Display::SignedDecimal);
  EXPECT_EQ(NodeRecordAs<OptionListData>(signedRecord.get()), nullptr);
}

TEST_F(NodeValuesTest, AOneOfOffersEveryOptionWithItsText) {
  constexpr size_t kMany = 256;
  Control control = OneOf();
  std::vector<uint64_t> many(kMany);
  for (size_t i = 0; i < kMany; ++i) many[i] = i;
  Offer(control, many);
  engine.options[&control].tokens[1] = 0xFFFF;
  engine.strings[50] = u"Auto";
  SetupTreeNode node;
  node.item = std::make_unique<GuiItem>(ValueItem(control));
  const auto record = values.BuildNodeData(node);
  ASSERT_NE(NodeRecordAs<OptionListData>(record.get()), nullptr);
  const auto& list = *NodeRecordAs<OptionListData>(record.get());
  ASSERT_EQ(list.options.size(), kMany) << "256 options are not cut to 0";
  EXPECT_EQ(list.options[0].text, u"Auto");
  EXPECT_FALSE(list.options[1].hasText);
}

TEST_F(NodeValuesTest, TheStateFollowsTheConditionsAndTheReadOnlyFlag) {
  Control control = MakeControl(ControlType::Checkbox, QuestionOp(hii::IfrOp::CheckBox, 0, 0, {}));
  GuiItem item = ValueItem(control);
  EXPECT_EQ(values.EvalState(item), ItemState::Normal);
  control.flags.readOnly = true;
  EXPECT_EQ(values.EvalState(item), ItemState::Disabled);
  engine.states[&control] = ControlState::Hidden;
  EXPECT_EQ(values.EvalState(item), ItemState::Hidden);
  engine.states[&control] = ControlState::Greyed;
  EXPECT_EQ(values.EvalState(item), ItemState::Disabled);

  OwnItemData own{.control = &control};
  GuiItem ownItem{.kind = GuiItemKind::Own, .subKind = ItemSubKind{0x41001}, .data = &own};
  engine.states[&control] = ControlState::Normal;
  EXPECT_EQ(values.EvalState(ownItem), ItemState::Normal) << "an own item is not greyed by the read-only flag";
}

TEST_F(NodeValuesTest, OwnItemsShowTheirStringsIndicesAndSelections) {
  engine.strings[0x20] = u"Fan";
  engine.strings[0x44] = u"From the sub-kind";
  engine.strings[0x31] = u"Second";
  OwnItemData own{.value = 0x20};
  GuiItem byValue{.kind = GuiItemKind::Own, .subKind = ItemSubKind{0x10013}, .data = &own};
  EXPECT_EQ(values.BuildValueText(byValue), TextBytes(u"Fan"));
  GuiItem bySubKind{.kind = GuiItemKind::Own, .subKind = ItemSubKind{0x70044}, .data = &own};
  EXPECT_EQ(values.BuildValueText(bySubKind), TextBytes(u"From the sub-kind"));
  GuiItem fixed{.kind = GuiItemKind::Own, .subKind = ItemSubKind{0x10082}, .data = &own};
  EXPECT_EQ(values.BuildValueText(fixed), TextBytes(u"Boot Order"));
  GuiItem byte{.kind = GuiItemKind::Own, .subKind = ItemSubKind{0x41003}, .data = &own};
  EXPECT_EQ(values.BuildValueText(byte), std::vector<uint8_t>{0x20});

  OwnStringPair pair{.first = 0x20, .second = 0x31};
  GuiItem two{.kind = GuiItemKind::OwnTwoStrings, .subKind = ItemSubKind{0x10013}, .data = &pair};
  EXPECT_EQ(values.BuildValueText(two), TextBytes(u"Second"));
  pair = {.first = 0xFFFF, .second = 0};
  EXPECT_TRUE(values.BuildValueText(two).empty());

  OwnChoiceData choice{.literalTitle = u"Profile", .literalStrings = {u"Quiet", nullptr}, .selection = 1};
  GuiItem chosen{.kind = GuiItemKind::Own, .subKind = ItemSubKind{0x41002}, .data = &choice};
  EXPECT_EQ(values.BuildValueText(chosen), Le(1, 8));
  SetupTreeNode node;
  node.dataType = node_data::kOptionList;
  node.item = std::make_unique<GuiItem>(chosen);
  const auto record = values.BuildNodeData(node);
  const auto* list = NodeRecordAs<OptionListData>(record.get());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->title, u"Profile");
  ASSERT_EQ(list->options.size(), 2u);
  EXPECT_EQ(list->options[0].text, u"Quiet");
  EXPECT_FALSE(list->options[1].hasText);
}

TEST_F(NodeValuesTest, AnOwnListIsBroughtUpToDateByItsBuilderFirst) {
  static OwnListData list;
  list = OwnListData{.onValue = [](GuiItem&, uint64_t value) {
    if (value != OwnListData::kListRefresh) return;
    list.options = {u"A", u"B", u"C"};
    list.current = 2;
  }};
  GuiItem item{.kind = GuiItemKind::Own, .subKind = ItemSubKind{0x1002A}, .data = &list};
  EXPECT_EQ(values.BuildValueText(item), Le(2, 2));
  SetupTreeNode node;
  node.dataType = node_data::kOptionList;
  node.item = std::make_unique<GuiItem>(item);
  const auto record = values.BuildNodeData(node);
  ASSERT_NE(NodeRecordAs<OptionListData>(record.get()), nullptr);
  EXPECT_EQ(NodeRecordAs<OptionListData>(record.get())->options.size(), 3u);
}

}  // namespace

namespace {

using namespace nodes_test;

class PageValuesTest : public ::testing::Test {
 protected:
  PageValuesTest() { values.SetPageValues(&pages); }
  std::unique_ptr<SetupTreeNode> Node(uint32_t subKind, NodeDataType type = NodeDataType::None) {
    auto node = std::make_unique<SetupTreeNode>();
    node->item = std::make_unique<GuiItem>(GuiItem{.kind = GuiItemKind::Own, .subKind = ItemSubKind{subKind}});
    node->dataType = type;
    return node;
  }
  const RangeData* RangeOf(uint32_t subKind) {
    const std::unique_ptr<SetupTreeNode> node = Node(subKind, node_data::kOwnField16);
    record = values.BuildNodeData(*node);
    return NodeRecordAs<RangeData>(record.get());
  }

  FakeNodeEngine engine;
  NodeValues values{engine, nullptr};
  PageOwnValues pages;
  std::unique_ptr<NodeData> record;
};

TEST_F(PageValuesTest, ATextFieldShowsItsTextTerminatedAndNeverPastItsLimit) {
  pages.texts[1] = {.text = u"abcdef", .limit = 4};
  const std::unique_ptr<SetupTreeNode> node = Node(0x10039);
  EXPECT_EQ(values.BuildValueText(*node->item), TextBytes(u"abcd"));
  pages.texts[1].text = u"ab";
  EXPECT_EQ(values.BuildValueText(*node->item), TextBytes(u"ab")) << "a short text is not read at full width";

  record = values.BuildNodeData(*node);
  const StringLimitsData* limits = NodeRecordAs<StringLimitsData>(record.get());
  ASSERT_NE(limits, nullptr);
  EXPECT_EQ(limits->minimum, 0);
  EXPECT_EQ(limits->maximum, 4);
}

TEST_F(PageValuesTest, AnOwnItemBoundToAControlShowsItsStringWithoutColourSequences) {
  const Control control = MakeControl(ControlType::Text, QuestionOp(hii::IfrOp::Text, 0, 0, {}));
  engine.strings[0x40] = u"\x1b[1;33;40mCPU\x1b[m fan";
  OwnItemData own{.value = 0x40, .control = &control};
  GuiItem item{.kind = GuiItemKind::Own, .subKind = ItemSubKind{0x41001}, .data = &own};
  EXPECT_EQ(values.BuildValueText(item), TextBytes(u"CPU fan"));
}

TEST_F(PageValuesTest, APathRunsFromTheTopPageAndTheModeCutsItBelowItsDepth) {
  engine.setup.pages.resize(6);
  const std::pair<PageIndex, StringId> parents[] = {{1, 0}, {1, 0xA1}, {2, 0xA2}, {3, 0xA3}, {0, 0xA4}};
  for (PageIndex index = 1; index < 6; ++index) {
    Page& page = engine.setup.pages[index];
    page.index = index;
    std::tie(page.parent, page.title) = parents[index - 1];
  }
  engine.setup.pages[5].form = 10003;
  static int packageList = 0;
  engine.setup.pages[5].hii =
      reinterpret_cast<HiiHandle>(&packageList);  // a page of a driver's forms, as the path root is
  engine.strings = {{0xA1, u"Advanced"}, {0xA2, u"CPU"}, {0xA3, u"Cache"}, {0xA4, u"Top"}};

  EXPECT_EQ(values.PagePathText(0), std::nullopt);
  EXPECT_EQ(values.PagePathText(4), String(u"Advanced\\CPU\\Cache"));
  PagePathLimit limit{.on = true, .depth = 1};
  values.SetPathLimit(&limit);
  EXPECT_EQ(values.PagePathText(4), String(u"Top\\CPU"));
  EXPECT_EQ(values.PagePathText(2), String(u"Top"));
}

TEST_F(PageValuesTest, DateAndByteFieldsShowTheirNumberWithTheRangeOfTheField) {
  pages.dateTime = Time{.year = 2100, .month = 2, .day = 3, .hour = 4, .minute = 5, .second = 6};
  pages.slots[8] = 200;
  EXPECT_EQ(values.BuildValueText(*Node(0x10020)->item), Le(2100, 2));
  EXPECT_EQ(values.BuildValueText(*Node(0x10025)->item), Le(6, 2));
  EXPECT_EQ(values.BuildValueText(*Node(0x10043)->item), Le(200, 2));

  struct Case {
    uint32_t subKind;
    uint64_t minimum, maximum;
  };
  for (const Case& test : {Case{0x10020, 1970, 2999}, Case{0x10021, 1, 12}, Case{0x10022, 1, 28}, Case{0x10023, 0, 23},
                           Case{0x10024, 0, 59}, Case{0x1003B, 0, 223}, Case{0x1003C, 0, 255}, Case{0x10047, 0, 223},
                           Case{0x1004A, 0, 255}}) {
    const RangeData* range = RangeOf(test.subKind);
    ASSERT_NE(range, nullptr) << std::hex << test.subKind;
    EXPECT_EQ(range->tag, node_data::kSigned16);
    EXPECT_EQ(std::pair(range->minimum, range->maximum), std::pair(test.minimum, test.maximum))
        << std::hex << test.subKind;
    EXPECT_EQ(range->step, 1u);
  }
  pages.dateTime.year = 2000;
  EXPECT_EQ(RangeOf(0x10022)->maximum, 29u) << "February 2000 is a leap month";
}

class FakeReadings final : public NodeValueNeeds {
 public:
  std::optional<String> BoardInfoText(uint16_t textId, uint8_t kind) override {
    asked.emplace_back(textId, kind);
    return String(u"42 C");
  }
  std::vector<std::pair<uint16_t, uint8_t>> asked;
};

TEST_F(PageValuesTest, ABoardReadingIsMadeOnlyForThePageShownLast) {
  QuietTreeNeeds quiet;
  SetupTree tree{SetupTreeNeeds{&quiet, &values, &quiet, &quiet}};
  FakeReadings readings;
  values.SetTree(&tree);
  values.SetValueNeeds(&readings);
  // Text id 0x51 on form 10001, of kind 3.
  OwnItemData reading{.value = 0x0003'2711'0051};
  GuiItem item{.kind = GuiItemKind::Engine, .subKind = ItemSubKind::BoardInfoText, .data = &reading};

  tree.SetLastFormId(10004);
  EXPECT_TRUE(values.BuildValueText(item).empty());
  EXPECT_TRUE(readings.asked.empty());
  tree.SetLastFormId(10001);
  EXPECT_EQ(values.BuildValueText(item), TextBytes(u"42 C"));
  EXPECT_EQ(readings.asked, (std::vector<std::pair<uint16_t, uint8_t>>{{0x51, 3}}));
}

TEST_F(PageValuesTest, TheBootListItemsShowTheOrderTheNamedOptionAndTheKeptText) {
  engine.variables[engine_variable::kBootOrder] = Concat({Le(3, 2), Le(1, 2), Le(2, 2)});
  engine.bootNames[1] = u"UEFI: Kestrelon Disk";
  pages.kept = u"Handed over";
  OwnItemData named{.value = 1};
  OwnItemData unknown{.value = 9};
  const auto valueOf = [&](uint32_t subKind, OwnItemData* data) {
    GuiItem item{.kind = GuiItemKind::Own, .subKind = ItemSubKind{subKind}, .data = data};
    return values.BuildValueText(item);
  };
  // The list record that the boot-priority strip takes: tag 202, a byte count, the option numbers.
  EXPECT_EQ(valueOf(0x10053, nullptr), (std::vector<uint8_t>{202, 0, 0, 0, 3, 3, 0, 1, 0, 2, 0}));
  // A hidden option has no entry in the list, and no entry takes its number.
  engine.unlistedBoot.insert(1);
  EXPECT_EQ(valueOf(0x10053, nullptr), (std::vector<uint8_t>{202, 0, 0, 0, 2, 3, 0, 2, 0}));
  engine.unlistedBoot.clear();
  pages.tokens = std::vector<uint16_t>(300, 7);
  const std::vector<uint8_t> tokens = valueOf(0x10031, nullptr);
  EXPECT_EQ(tokens[4], 255) << "the count is a byte: a longer list shows its first entries";
  EXPECT_EQ(tokens.size(), 5u + 2 * 255);
  EXPECT_EQ(valueOf(0x10054, &named), TextBytes(u"UEFI: Kestrelon Disk"));
  EXPECT_TRUE(valueOf(0x10054, &unknown).empty());
  EXPECT_EQ(valueOf(0x10121, nullptr), TextBytes(u"Handed over"));
}

TEST_F(PageValuesTest, ThePopupListDialogsListOffersTheDialogsItemsAsTheyAre) {
  static OwnListData list;
  static int refreshes = 0;
  list = OwnListData{.options = {u"First", nullptr}, .onValue = [](GuiItem&, uint64_t) { ++refreshes; }};
  for (const uint32_t object : {21u, 22u}) {
    SetupTreeNode node;
    node.objectId = object;
    node.dataType = node_data::kOptionList;
    node.item =
        std::make_unique<GuiItem>(GuiItem{.kind = GuiItemKind::Own, .subKind = ItemSubKind{0x1002A}, .data = &list});
    refreshes = 0;
    record = values.BuildNodeData(node);
    const OptionListData* options = NodeRecordAs<OptionListData>(record.get());
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(options->options.size(), 2u);
    EXPECT_FALSE(options->options[1].hasText);
    EXPECT_EQ(refreshes, object == 21 ? 0 : 1) << "only other lists ask their builder first";
  }
}

TEST_F(PageValuesTest, ATextsPromptIsReadThoughItsOpIsNoQuestion) {
  const Control text = MakeControl(ControlType::Text, StatementOp(hii::IfrOp::Text, Le(9, 2)));
  engine.strings[kPrompt] = u"Processor";
  GuiItem prompt = ValueItem(text);
  prompt.subKind = ItemSubKind::Prompt;
  EXPECT_EQ(values.BuildValueText(prompt), TextBytes(u"Processor"));
}

TEST_F(PageValuesTest, SyncingAPageTellsWhetherItsLastControlDeletesOptions) {
  engine.setup.controls = {
      MakeControl(ControlType::PopupSel, QuestionOp(hii::IfrOp::OneOf, 0, 0, {}), 30),
      MakeControl(ControlType::PopupSel, QuestionOp(hii::IfrOp::OneOf, 0, 0, {}), kBootOptionDeleteList)};
  Page page;
  SetupTreeNode node;
  for (const auto& [controls, deletes] : {std::pair{std::vector<ControlIndex>{0, 1}, true}, {{1, 0}, false}}) {
    page.controls = controls;
    values.SyncPageControls(node, page);
    EXPECT_EQ(values.OptionDeleteVar(), deletes);
    EXPECT_FALSE(values.PageRebuilt()) << "no template was rebuilt";
  }
}

}  // namespace
