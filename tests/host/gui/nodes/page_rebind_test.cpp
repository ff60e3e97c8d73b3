// After a re-parse the Advanced page's page nodes and their rows name the new page and control records.

#include "gui/nodes/page_rebind.h"

#include <gtest/gtest.h>

#include "gui/nodes/control_nodes.h"
#include "gui/nodes/node_values.h"
#include "tests/host/gui/nodes/fake_node_engine.h"
#include "tests/host/gui/nodes/nodes_fixture.h"
#include "tests/host/gui/nodes/quiet_tree_needs.h"

namespace {

using namespace nodes_test;

constexpr PageIndex kPage = 2;
constexpr FormId kForm = 0x2001;

// No control is a template here.
class NoTemplates final : public TemplateEngine {
 public:
  std::optional<TemplateCompare> CompareOf(const Control&) override { return std::nullopt; }
  const SpecialRecord* Special(size_t) override { return nullptr; }
  void CallDriverFirst(const Control&, const SpecialRecord&) override {}
  void ReloadVariable(VariableIndex) override {}
  std::vector<uint8_t> VariableBytes(VariableIndex) override { return {}; }
  bool BootEntryDisabled(size_t) override { return false; }
  StringId NewString(HiiHandle, StringView) override { return 0; }
  void FillOptions(uint32_t, Control&, uint16_t) override {}
  std::optional<String> InstancePrompt(uint32_t, uint16_t) override { return std::nullopt; }
  std::optional<uint16_t> FormSetSubclass(HiiHandle) override { return std::nullopt; }
  void PlaceOutsidePage(PageIndex, PageIndex) override {}
  void ClearChangedMark() override {}
};

class PageNodes final : public TreePageNeeds {
 public:
  SetupTreeNode* FrontPageRoot() override { return nullptr; }
  SetupTreeNode* BootOrderPageRoot() override { return nullptr; }
  SetupTreeNode* BbsMenuPageRoot() override { return nullptr; }
  SetupTreeNode* AdvPageRoot() override { return nullptr; }
  std::span<SetupTreeNode* const> AdvPageNodes() override { return nodes; }
  bool AdvPageExcluded(const SetupTreeNode& node) override { return &node == excluded; }
  bool OverlayFreePage(const SetupTreeNode&) override { return false; }
  void GuiPagesRefresh() override {}

  std::vector<SetupTreeNode*> nodes;
  const SetupTreeNode* excluded = nullptr;
};

std::unique_ptr<SetupTreeNode> ItemNode(GuiItemKind kind, ItemSubKind subKind) {
  auto node = std::make_unique<SetupTreeNode>();
  node->item = std::make_unique<GuiItem>();
  node->item->kind = kind;
  node->item->subKind = subKind;
  return node;
}

SetupData Parsed(HiiHandle hii) {
  SetupData setup;
  setup.pages.resize(kPage + 1);
  Page& page = setup.pages[kPage];
  page.hii = hii;
  page.index = kPage;
  page.form = kForm;
  page.controls = {0, 1};
  setup.controls = {MakeControl(ControlType::Checkbox, QuestionOp(hii::IfrOp::CheckBox, 0, 0, {})),
                    MakeControl(ControlType::Text, StatementOp(hii::IfrOp::Text, {0, 0}))};
  return setup;
}

class PageRebindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pageNode = ItemNode(GuiItemKind::Own, ItemSubKind::PageGroup);
    pageNode->item->pageIndex = kPage;
    pageNode->item->formId = kForm;
    pageNode->item->data = &before.pages[kPage];
    SetupTreeNode& shown = TreeAppendChild(*pageNode, ItemNode(GuiItemKind::Engine, ItemSubKind::Page));
    shown.item->data = &before.pages[kPage];
    SetupTreeNode& heading = TreeAppendChild(shown, ItemNode(GuiItemKind::Engine, ItemSubKind::Page));
    SetupTreeNode& pathNode = TreeAppendChild(heading, ItemNode(GuiItemKind::Own, kOwnPagePath));
    pathNode.item->data = &path;
    path.page = &before.pages[kPage];
    GuiAddControlRow(shown, before.controls[0]);
    TreeAppendChild(shown, ItemNode(GuiItemKind::Own, ItemSubKind::OwnFixedText));
    GuiAddControlRow(shown, before.controls[1]);
    GuiAddControlRow(shown, before.controls[1]);  // a row of a control that the new parse no longer has
    pages.nodes = {pageNode.get()};
  }

  HiiHandle hii = reinterpret_cast<HiiHandle>(uintptr_t{0x1000});
  SetupData before = Parsed(hii);
  SetupData after = Parsed(hii);
  OwnPathData path;
  std::unique_ptr<SetupTreeNode> pageNode;
  PageNodes pages;
  FakeNodeEngine engine;
  NoTemplates noTemplates;
  ControlTemplates templates{engine, noTemplates};
  NodeValues values{engine, nullptr};
  QuietTreeNeeds quiet;
  SetupTree tree{SetupTreeNeeds{&quiet, &values, &quiet, &quiet}};
};

// The controls that the rows of the shown page name, in order; null for a row that names none.
std::vector<const Control*> RowControls(SetupTreeNode& shown) {
  std::vector<const Control*> controls;
  for (SetupTreeNode* row = shown.firstChild.get(); row; row = row->nextSibling.get()) {
    if (row->item->subKind != ItemSubKind::ControlRow) continue;
    controls.push_back(row->item->EngineControl());
    for (SetupTreeNode* part = row->firstChild.get(); part; part = part->nextSibling.get())
      EXPECT_EQ(part->item->EngineControl(), row->item->EngineControl()) << "the row's parts follow the row";
  }
  return controls;
}

TEST_F(PageRebindTest, ThePageNodeItsPageItsPathAndItsRowsTakeTheNewRecords) {
  TreeRebindPages(after, pages, tree, templates);
  SetupTreeNode& shown = *pageNode->firstChild;
  EXPECT_EQ(std::get<const Page*>(pageNode->item->data), &after.pages[kPage]);
  EXPECT_EQ(std::get<const Page*>(shown.item->data), &after.pages[kPage]);
  EXPECT_EQ(path.page, &after.pages[kPage]);
  EXPECT_EQ(RowControls(shown), (std::vector<const Control*>{&after.controls[0], &after.controls[1], nullptr}))
      << "the other node is passed over, and the row left over names nothing that went";
}

TEST_F(PageRebindTest, APageNodeThatShowsAnotherFormOrIsPendingRemovalIsLeftAlone) {
  for (const bool formChanged : {true, false}) {
    SetUp();
    if (formChanged)
      after.pages[kPage].form = kForm + 1;
    else
      pages.excluded = pageNode.get();
    TreeRebindPages(after, pages, tree, templates);
    EXPECT_EQ(std::get<const Page*>(pageNode->item->data), &before.pages[kPage]);
    EXPECT_EQ(RowControls(*pageNode->firstChild)[0], &before.controls[0]);
  }
}

}  // namespace
