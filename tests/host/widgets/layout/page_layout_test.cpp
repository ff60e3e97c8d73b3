// The shared page builder: linking by parent ids whatever the records' order, the items' kinds and texts, the styles,
// the tables it refuses, and what freeing a page frees.
#include "widgets/layout/page_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/setup_data.h"
#include "gui/tree/setup_tree.h"
#include "tests/host/gui/nodes/quiet_tree_needs.h"

namespace {

using W = WidgetTypeId;

// Does nothing when called: the tests only need a handler that is not null and whose address they
// can compare.
void Handler(GuiItem&, uint64_t) {}

// The style test files its StyleInt entries under the literal 0x21, so kButtonStyle and those
// entries must keep the same number.
constexpr NodeStyleId kTitleStyle{0x20};
constexpr NodeStyleId kButtonStyle{0x21};

// Each node as "object<parent", in tree order.
std::vector<std::string> Shape(SetupTreeNode& root) {
  std::vector<std::string> shape;
  // The walk gives a node before its children and siblings in their linked order, so one flat list
  // checks both the nesting and the order.
  TreeForEach(root, [&](SetupTreeNode& node) {
    // The parent is read from the node's own back link, so a child hung under one node but
    // pointing at another shows up as a wrong string. A node without a parent prints "-", as in
    // "10<-".
    shape.push_back(std::to_string(node.objectId) + "<" +
                    (node.parent ? std::to_string(node.parent->objectId) : std::string("-")));
  });
  return shape;
}

// Group 11 stands fifth, behind its children 12 and 14, so a builder that linked each record on
// reading it would not find the parent yet. Siblings follow the table: 13 comes before 11 under
// 10, and 12 before 14 under 11. Item 15 then follows its parent 14.
TEST(PageLayoutTest, ParentsAfterTheirChildrenStillReceiveThemInTableOrder) {
  const PageItemRecord table[] = {
      {.id = 10, .widget = W::PopupPage},
      {.id = 12, .parent = 11, .widget = W::Text},
      {.id = 13, .parent = 10, .widget = W::Button},
      {.id = 14, .parent = 11, .widget = W::Text},
      {.id = 11, .parent = 10, .widget = W::Group},
      {.id = 15, .parent = 14, .widget = W::Image},
  };
  Result<BuiltPage> page = PageBuild({.records = table}, {});
  ASSERT_TRUE(page);
  EXPECT_EQ(Shape(*page->Root()), (std::vector<std::string>{"10<-", "13<10", "11<10", "12<11", "14<11", "15<14"}));
}

// Id 9 occurs twice, once under 2 and once under 3. That is accepted because no record names 9 as
// its parent, so the builder never has to choose between the two.
TEST(PageLayoutTest, RecordsSharingAnIdThatNobodyNamesEachSitUnderTheirOwnParent) {
  const PageItemRecord table[] = {
      {.id = 1, .widget = W::PageContainer},      {.id = 2, .parent = 1, .widget = W::Group},
      {.id = 3, .parent = 1, .widget = W::Group}, {.id = 9, .parent = 2, .widget = W::Shape},
      {.id = 9, .parent = 3, .widget = W::Shape},
  };
  Result<BuiltPage> page = PageBuild({.records = table}, {});
  ASSERT_TRUE(page);
  EXPECT_EQ(Shape(*page->Root()), (std::vector<std::string>{"1<-", "2<1", "9<2", "3<1", "9<3"}));
}

// Zero is a valid id here: `.parent = 0` has to lead to the root and must not be taken to mean "no
// parent". Nor does id 0 alone make a record empty, since this root has a widget.
TEST(PageLayoutTest, ARootOfIdZeroTakesTheChildrenThatNameIt) {
  const PageItemRecord table[] = {
      {.id = 0, .widget = W::SetupPage},
      {.id = 1, .parent = 0, .widget = W::Text},
      {.id = 2, .parent = 1, .widget = W::Text},
  };
  Result<BuiltPage> page = PageBuild({.records = table}, {});
  ASSERT_TRUE(page);
  EXPECT_EQ(Shape(*page->Root()), (std::vector<std::string>{"0<-", "1<0", "2<1"}));
}

// The table has six records, the last one empty. Removing ids 2 and 4 leaves a count of 4: items
// 1, 3 and 5 and the empty record, which moves up with them and yields no node, so the shape has
// three entries.
TEST(PageLayoutTest, APrunedTableKeepsItsOrderAndEndsAtItsCount) {
  PageItemRecord table[] = {
      {.id = 1, .widget = W::PageContainer},       {.id = 2, .parent = 1, .widget = W::Image},
      {.id = 3, .parent = 1, .widget = W::Text},   {.id = 4, .parent = 1, .widget = W::Image},
      {.id = 5, .parent = 1, .widget = W::Button}, {},
  };
  // The count goes in as the full array length and comes back reduced by the call.
  uint32_t count = std::size(table);
  const uint32_t removed[] = {2, 4};
  ASSERT_EQ(PageItemsRemoveIds(table, count, removed), EFI_SUCCESS);
  EXPECT_EQ(count, 4u);
  // The array itself keeps its six slots, so the span has to be cut to the new count; slots behind
  // it are no longer part of the table.
  Result<BuiltPage> page = PageBuild({.records = std::span(table).first(count)}, {});
  ASSERT_TRUE(page);
  EXPECT_EQ(Shape(*page->Root()), (std::vector<std::string>{"1<-", "3<1", "5<1"}));
}

TEST(PageLayoutTest, TablesWithoutARootOrWithAMissingOrCircularParentAreRefused) {
  // No record has the id 7 that item 2 names.
  const PageItemRecord missing[] = {{.id = 1, .widget = W::PopupPage}, {.id = 2, .parent = 7, .widget = W::Text}};
  // Items 2 and 3 name each other, so both parents exist, yet neither can be reached from root 1.
  // A check that each parent id is present would let this table through.
  const PageItemRecord circle[] = {{.id = 1, .widget = W::PopupPage},
                                   {.id = 2, .parent = 3, .widget = W::Group},
                                   {.id = 3, .parent = 2, .widget = W::Group}};
  // The shortest circle: item 2 is its own parent.
  const PageItemRecord itself[] = {{.id = 1, .widget = W::PopupPage}, {.id = 2, .parent = 2, .widget = W::Group}};
  // A single default record gives no root to build from.
  const PageItemRecord empty[] = {{}};
  using Table = std::span<const PageItemRecord>;
  // The arrays have different lengths and so different types; turning each into a span gives the
  // list one element type.
  for (Table table : {Table(missing), Table(circle), Table(itself), Table(empty)})
    EXPECT_EQ(PageBuild({.records = table}, {}).status(), EFI_INVALID_PARAMETER);
}

// The kinds table is matched by id and not by position: 66 has a record but no kind, and gets the
// defaults. The records supply format, style and handler, the kinds table supplies sub-kind and
// data type.
TEST(PageLayoutTest, NodesCarryTheirRecordKindAndHandlerAndOnlyTextItemsTakeTheirString) {
  const PageItemRecord table[] = {
      {.id = 62, .widget = W::PopupPage},
      {.id = 65, .parent = 62, .widget = W::Text, .text = 32, .format = ValueFormatKind{105}, .style = kTitleStyle},
      {.id = 66, .parent = 62, .widget = W::Text, .text = 33},
      {.id = 67, .parent = 62, .widget = W::Button, .text = 56, .style = kButtonStyle, .handler = Handler},
  };
  const PageObjectKind kinds[] = {
      {.id = 62, .subKind = ItemSubKind{0x10100}, .reportEdits = true},
      {.id = 65, .subKind = kOwnTextById, .dataType = NodeDataType{201}},
      {.id = 67, .subKind = kOwnTextById},
  };
  Result<BuiltPage> page = PageBuild({.records = table, .kinds = kinds}, {});
  ASSERT_TRUE(page);
  SetupTreeNode& title = *page->Find(65);
  EXPECT_EQ(title.item->kind, GuiItemKind::Own);
  EXPECT_EQ(title.item->subKind, kOwnTextById);
  EXPECT_EQ(title.valueFormat, ValueFormatKind{105});
  EXPECT_EQ(title.dataType, NodeDataType{201});
  EXPECT_EQ(title.style, kTitleStyle);
  EXPECT_EQ(title.updateLevel, NodeUpdateLevel::Content);
  EXPECT_FALSE(title.reportEdits);
  // The number is the record's `.text`, which reaches the item's data because the kind of 65 is
  // kOwnTextById.
  EXPECT_EQ(page->DataOf(65)->value, 32u);
  // Not named as a text by id: its string stays out of its item.
  EXPECT_EQ(page->Find(66)->item->subKind, ItemSubKind::None);
  EXPECT_EQ(page->DataOf(66)->value, 0u);
  EXPECT_EQ(page->DataOf(67)->handler, &Handler);
  // The kinds entry of 67 leaves reportEdits out just as that of 65 does, yet only 67 ends up with
  // it set, so the flag can also come from the record. The root has it from its kinds entry.
  EXPECT_TRUE(page->Find(67)->reportEdits);
  EXPECT_TRUE(page->Root()->reportEdits);
  EXPECT_EQ(page->Root()->item->subKind, ItemSubKind{0x10100});
}

// With EveryText a string reaches the item even without a kinds entry: 2 becomes kOwnPlainText
// with 40, where the default rule of the previous test leaves 0. Button 3 keeps its action kind, 4
// has a handler and keeps its listed kind, and 5 has no text and stays None.
TEST(PageLayoutTest, UnderTheEveryTextRuleTextsWithoutAHandlerBecomePlainTextsButActionButtonsStay) {
  const PageItemRecord table[] = {
      {.id = 1, .widget = W::SetupPage},
      {.id = 2, .parent = 1, .widget = W::Text, .text = 40},
      {.id = 3, .parent = 1, .widget = W::Button, .text = 41},
      {.id = 4, .parent = 1, .widget = W::Button, .text = 42, .handler = Handler},
      {.id = 5, .parent = 1, .widget = W::Image},
  };
  const PageObjectKind kinds[] = {{.id = 3, .subKind = kOwnActionButton}, {.id = 4, .subKind = ItemSubKind{0x10015}}};
  Result<BuiltPage> page = PageBuild({.records = table, .kinds = kinds, .texts = PageTextRule::EveryText}, {});
  ASSERT_TRUE(page);
  struct Case {
    uint32_t id;
    ItemSubKind subKind;
    uint64_t value;
  };
  for (const Case& expected : {Case{2, kOwnPlainText, 40}, Case{3, kOwnActionButton, 41},
                               Case{4, ItemSubKind{0x10015}, 42}, Case{5, ItemSubKind::None, 0}}) {
    // Names the id in a failure message, since all four cases share the same two checks.
    SCOPED_TRACE(expected.id);
    EXPECT_EQ(page->Find(expected.id)->item->subKind, expected.subKind);
    EXPECT_EQ(page->DataOf(expected.id)->value, expected.value);
  }
}

// The left edge is scaled by the x factor: 520 * 2.0 = 1040. With y at 1.0, using the wrong factor
// would leave 520 and fail. The colour is no length and has to come through unchanged.
TEST(PageLayoutTest, StylesGiveTheNodesTheirScaledAttributes) {
  const PageItemRecord table[] = {
      {.id = 1, .widget = W::PopupPage},
      {.id = 2, .parent = 1, .widget = W::Button, .style = kButtonStyle},
  };
  const StyleEntry styles[] = {
      StyleInt(0x21, widget_attr::kLeft, 520),
      StyleInt(0x21, widget_attr::kTextColor, 0xFFFFFFFF),
      StyleEnd(0x21),
      StyleEnd(0),
  };
  Result<BuiltPage> page = PageBuild({.records = table, .styles = styles}, {.x = 2.0, .y = 1.0});
  ASSERT_TRUE(page);
  const NodeAttr* attributes = page->Find(2)->attributes.get();
  // Stops the test if the attribute is missing, because the next line dereferences the result.
  ASSERT_NE(NodeAttrFind(attributes, widget_attr::kLeft), nullptr);
  EXPECT_EQ(NodeAttrFind(attributes, widget_attr::kLeft)->U32(), 1040u);
  EXPECT_EQ(NodeAttrFind(attributes, widget_attr::kTextColor)->U32(), 0xFFFFFFFFu);
}

// Freeing a page whose fields were pointed at things the page does not own (an engine control behind a password
// field, a caller's list behind a popup list) frees only the page's own: the sanitizer sees any other free.
TEST(PageLayoutTest, ReleasingAPageFreesOnlyWhatItOwns) {
  nodes_test::QuietTreeNeeds quiet;
  SetupTree tree({&quiet, nullptr, &quiet, &quiet});
  auto control = std::make_unique<Control>();
  // This 0x31 and the 4 in the caller's list are marks read back after the release, to show that
  // both objects are still alive and unchanged.
  control->question = 0x31;
  OwnListData callerList;
  callerList.current = 4;

  const PageItemRecord table[] = {
      {.id = 24, .widget = W::PopupPage},
      {.id = 31, .parent = 24, .widget = W::EditBox},
      {.id = 21, .parent = 24, .widget = W::OptionList},
  };
  Result<BuiltPage> page = PageBuild({.records = table}, {});
  ASSERT_TRUE(page);
  // The reference points into the page's memory and must not be used once the page is freed.
  GuiItem& field = *page->Find(31)->item;
  field.kind = GuiItemKind::Engine;
  // The unique_ptr still owns the control, so a page that freed whatever item->data points at
  // would free it twice. The list below lives on the stack and must not be freed at all.
  field.data = static_cast<const Control*>(control.get());
  page->Find(21)->item->data = &callerList;
  // The tree now points at the page's root and at one of its items. The release has to clear both,
  // or the tree would keep pointers to freed nodes.
  tree.SetCurrentRoot(page->Root());
  tree.SetCurrentFocusItem(&field);

  page->TreePageFree(tree);
  EXPECT_FALSE(*page);
  EXPECT_EQ(tree.CurrentRoot(), nullptr);
  EXPECT_EQ(tree.CurrentFocusItem(), nullptr);
  EXPECT_EQ(control->question, 0x31);
  EXPECT_EQ(callerList.current, 4);
  // A page already released, and an empty one, release nothing more.
  page->TreePageFree(tree);
  // A page that was never built has no nodes, so releasing it does nothing and a lookup gives
  // null.
  BuiltPage never;
  never.TreePageFree(tree);
  EXPECT_EQ(never.Find(1), nullptr);
}

}  // namespace
