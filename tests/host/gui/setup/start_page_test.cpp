// What every entry into setup shows once the pages have joined: the Advanced page on its start tab, and going one
// page back from an engine page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builds/hook_tables.h"
#include "engine/setup_engine.h"
#include "gui/setup/graphical_setup.h"
#include "tests/support/host_firmware.h"

namespace {

// The Advanced page of two tabs, each a page node over an engine page, and what the entry asks of the pages.
class FakePages final : public GuiPageNeeds {
 public:
  FakePages() {
    root.item = std::make_unique<GuiItem>();
    for (const Page* page : {&mainPage, &toolsPage, &subPage}) {
      auto node = std::make_unique<SetupTreeNode>();
      node->item = std::make_unique<GuiItem>();
      node->item->data = page;
      node->item->formId = page->form;
      node->item->pageIndex = page->index;
      nodes.push_back(&TreeAppendChild(root, std::move(node)));
    }
  }

  void FrontPageBuild() override {}
  void BootOrderPageBuild() override {}
  void BbsMenuPageBuild() override {}
  void AdvPageBuild() override {}
  SetupTreeNode* AdvPageRoot() override { return &root; }
  void AdvHeaderNextInfoItem() override {}
  SetupTreeNode* BriskPageRoot() override { return nullptr; }
  void BriskPageNextInfoItem(GuiItem&) override {}
  void BoardInfoInit() override {}
  void BriskPageSetInfoStrings() override {}
  void FavLoadOrDefault() override {}
  void FavInit() override {}
  void TreePageFree(SetupTreeNode*) override {}
  void GuiPagesRefresh() override {}
  void BriskPageRefresh() override { Step("brisk"); }
  SetupTreeNode* AdvStartTab(FormId form) override {
    Step("tab " + std::to_string(form));
    for (SetupTreeNode* node : nodes)
      if (node->item->formId == form) return node;
    return nodes.front();
  }
  void FavRowsRefresh() override { Step("hide rows"); }
  void AdvTopBarActivate(FormId form) override { Step("top bar " + std::to_string(form)); }
  void AdvancedReturnItemSet(GuiItem* item) override {
    Step(item == root.item.get() ? "return item root" : "return item other");
  }
  GuiItem* AdvLastItem() override { return nullptr; }
  std::span<SetupTreeNode* const> AdvPageNodes() override { return nodes; }
  bool AdvPageExcluded(const SetupTreeNode&) override { return false; }
  SetupTreeNode* FavRowFindByControl(uint32_t) override { return nullptr; }
  SetupTreeNode* FavRowShow(uint32_t) override { return nullptr; }
  void FavListBuild(uint32_t, uint32_t) override {}
  void HotKeyDispatch(ScanCode, char16_t, uint32_t) override {}
  void ActionTableRun(uint16_t code) override { Step("action " + std::to_string(code)); }
  SetupTreeNode* DateTimeDialogRoot() override { return nullptr; }
  void ConfirmAction(uint32_t, bool) override {}

  void Step(const std::string& step) {
    if (!steps.empty()) steps += ", ";
    steps += step;
  }

  Page mainPage{.form = 10004, .index = 2, .parent = 1};
  Page toolsPage{.form = 10017, .index = 3, .parent = 1};
  Page subPage{.form = 0x2001, .index = 4, .parent = 3};
  SetupTreeNode root;
  std::vector<SetupTreeNode*> nodes;
  std::string steps;
};

class StartPageTest : public testing::Test {
 protected:
  HostFirmware firmware_;
  BuildConfiguration build_{.name = "SetupUi", .hooks = &kSetupUiHooks};
  SetupEngine engine_{nullptr, build_};
  FakePages pages_;
  GuiSetup setup_{engine_, GuiSetupParts{.pages = &pages_}};
};

TEST_F(StartPageTest, EveryEntryOpensTheAdvancedPageOnTheStartTab) {
  for (int entry = 0; entry < 2; ++entry) {
    SCOPED_TRACE(entry);
    pages_.steps.clear();
    setup_.Tree().SetCurrentRoot(nullptr);
    ASSERT_EQ(setup_.GuiSetupEnter(), EFI_SUCCESS);
    EXPECT_EQ(pages_.steps, "tab 10004, hide rows, top bar 10004, return item root");
    EXPECT_EQ(setup_.Tree().CurrentRoot(), &pages_.root);
    EXPECT_EQ(setup_.Tree().CurrentTab(), pages_.nodes[0]);
    EXPECT_EQ(setup_.Tree().CurrentPageIndex(), pages_.mainPage.index);
    EXPECT_EQ(setup_.Tree().LastFormId(), 10004);
  }
}

TEST_F(StartPageTest, WithoutTheStartTabsFormTheFirstTabOpens) {
  pages_.mainPage.form = 10003;
  pages_.nodes[0]->item->formId = 10003;
  ASSERT_EQ(setup_.GuiSetupEnter(), EFI_SUCCESS);
  EXPECT_EQ(pages_.steps, "tab 10004, hide rows, top bar 10003, return item root");
  EXPECT_EQ(setup_.Tree().LastFormId(), 10003);
}

TEST_F(StartPageTest, OnePageBackShowsTheParentPageOrAsksToLeave) {
  ASSERT_EQ(setup_.GuiSetupEnter(), EFI_SUCCESS);
  setup_.Tree().SetCurrentPageIndex(pages_.subPage.index);
  EXPECT_EQ(setup_.GuiReshowCurrentPage(), EFI_UNSUPPORTED) << "a parent page was shown";
  EXPECT_EQ(setup_.Tree().CurrentRoot(), pages_.nodes[1]);
  EXPECT_EQ(setup_.Tree().CurrentPageIndex(), pages_.toolsPage.index);

  // A tab's own page has no page above it: the question to leave is asked instead.
  EXPECT_EQ(setup_.GuiReshowCurrentPage(), EFI_SUCCESS);

  pages_.subPage.life = PageLife::Dead;
  setup_.Tree().SetCurrentPageIndex(pages_.subPage.index);
  EXPECT_EQ(setup_.GuiReshowCurrentPage(), EFI_UNSUPPORTED) << "a page that vanished is no page to go back from";
  EXPECT_EQ(setup_.Tree().CurrentRoot(), pages_.nodes[1]);
}

TEST_F(StartPageTest, ADriversRequestsRunTheActionTablesEntries) {
  BrowserPageActions& requests = setup_;
  requests.ActionSaveAndExit();
  requests.ActionExitWithoutSaving();
  requests.ActionResetWithoutSaving();
  EXPECT_EQ(pages_.steps, "action 1, action 2, action 10");
  setup_.Tree().SetCurrentPageIndex(pages_.toolsPage.index);
  EXPECT_EQ(requests.CurrentPage(), pages_.toolsPage.index);
}

}  // namespace
