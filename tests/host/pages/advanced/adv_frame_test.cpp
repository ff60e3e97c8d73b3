/*
 * Builds the Advanced page's frame over a hand-made page table and checks its tabs, monitor
 * column, top bar buttons and tooltips. The fixture itself serves as the frame's needs: its
 * answers come from fields that a test sets beforehand, and what the frame asks for lands in other
 * fields and in lists of calls. A test calls AdvPageBuild() first, because the tabs, buttons and
 * monitor rows that the helpers look up are nodes of the built tree. The helpers then fire a
 * node's own callbacks as the pointer would.
 */
#include "pages/advanced/adv_frame.h"

#include <gtest/gtest.h>

#include <map>

#include "gui/tree/setup_tree.h"
#include "pages/advanced/adv_frame_layout.h"
#include "resources/setup_strings.h"
#include "tests/host/widgets/dialogs/dialog_fixture.h"

namespace {

constexpr Guid kOtherFormSet = "11111111-2222-3333-4444-555555555555"_guid;
// A package list handle for the test's pages: only its being there counts.
HiiHandle Hii() { return reinterpret_cast<HiiHandle>(uintptr_t{0x1000}); }

class AdvFrameTest : public dialog_fixture::DialogTest, public AdvFrameNeeds {
 protected:
  // The pages get the indexes 0 to 7 in the order they are added, and the parents are given as
  // such indexes, so a page put in between would shift the parent 2 of form 10011 away from Main.
  AdvFrameTest() {
    // A page's formSet is an index into this list: the last page's 1 names kOtherFormSet.
    data_.formSets = {{adv_form_set_}, {kOtherFormSet}};
    // The tabs' form, then its tabs and what must not become one.
    AddPage(adv_form::kTabRoot, kRootPage);
    const PageIndex group = 0;
    AddPage(adv_form::kPinboard, group);
    AddPage(adv_form::kMain, group);
    AddPage(10009, kRootPage);
    // The reference points into the page vector and holds only until the next AddPage() call,
    // which may move the pages; the flag is set at once for that reason.
    Page& offTop = AddPage(10010, group);
    offTop.flags.offTopLevel = true;
    AddPage(10011, 2);  // a submenu of Main
    Page& noHii = AddPage(10012, group);
    noHii.hii = nullptr;
    Page& outside = AddPage(1, group);
    outside.formSet = 1;
  }

  Page& AddPage(FormId form, PageIndex parent) {
    Page page;
    page.hii = Hii();
    page.form = form;
    // Taken before the push, so a page's index equals its place in the vector.
    page.index = static_cast<PageIndex>(data_.pages.size());
    page.parent = parent;
    data_.pages.push_back(page);
    return data_.pages.back();
  }

  // ---- AdvFrameNeeds; the tree and the scale are the dialog fixture's.
  SetupTree& Tree() override { return DialogTest::Tree(); }
  StyleScale Scale() override { return DialogTest::Scale(); }
  const SetupData& FormData() override { return data_; }
  // Item 2 reads "reading c", as 'a' + 2 is 'c'. The item held in missingItem_ has no reading at
  // all, which lets a test see that a value is then left alone.
  std::optional<String> InfoItemGet(uint32_t item) override {
    if (item == missingItem_) return std::nullopt;
    return String(u"reading ") + String(1, static_cast<char16_t>(u'a' + item));
  }
  void StringSet(StringId id, StringView text) override {
    strings_[id] = String(text);
    // strings_ keeps only the last text of an id, while this list keeps the order of the writes
    // and their repeats.
    written_.push_back(id);
  }
  bool PointerBusy() override { return pointerBusy_; }
  bool PlainFrame() override { return plain_; }
  ScreenBox PointerAt() override { return pointer_; }
  ScreenBox RootBox() override { return {0, 0, 1024, 768}; }
  void TooltipShow(ScreenBox box, StringId text) override { tooltip_ = std::make_pair(box, text); }
  void TooltipHide() override { tooltip_.reset(); }
  // One fixed box for any node: a popup placed under it starts from the bottom edge 14 + 28 = 42.
  std::optional<ScreenBox> NodeBox(SetupTreeNode&) override { return ScreenBox{900, 14, 128, 28}; }
  void FocusNode(SetupTreeNode& node) override { focused_ = &node; }
  void PopupRaise(SetupTreeNode&, bool front) override { calls_.push_back(front ? "front" : "back"); }
  void FavListBuild(uint32_t first, uint32_t end) override {
    // The range is half open, so first + 1 means a single page. A wider range fails the test and
    // is not recorded.
    ASSERT_EQ(end, first + 1);
    built_.push_back(data_.pages[first].form);
  }
  void PageHistoryReset() override { calls_.push_back("history"); }
  void AdvShowTabPage(GuiItem& tab) override { shown_.push_back(tab.formId); }
  void PinTabShow(GuiItem& tab) override { pinShown_.push_back(tab.formId); }
  void SlideSuppress(bool suppress) override { calls_.push_back(suppress ? "no slide" : "slide"); }
  void DateTimeDialogOpen() override { calls_.push_back("date"); }
  void PinTopBarButton(GuiItem&, const uint16_t*) override {}
  void FanPageOpen(GuiItem&, const uint16_t*) override {}
  void HelpHotKey() override { calls_.push_back("help"); }
  void SearchHotKey() override { calls_.push_back("search"); }
  void LangPopupOpen(ScreenBox under) override { popupAt_ = under; }
  void LumioPopupOpen(ScreenBox under) override { popupAt_ = under; }
  void LastModifiedPopupOpen() override { calls_.push_back("last modified"); }
  void AdvancedReturnItemSet(GuiItem*) override { calls_.push_back("return item"); }
  void BriskPageRefresh() override { calls_.push_back("brisk"); }

  SetupTreeNode* Tabs() { return TreeFindByStyle(frame_.Root(), adv_style::kTabRow); }
  std::vector<FormId> TabForms() {
    std::vector<FormId> forms;
    // Without a tab row the loop does not start and the list stays empty.
    for (SetupTreeNode* tab = Tabs() ? Tabs()->firstChild.get() : nullptr; tab; tab = tab->nextSibling.get())
      forms.push_back(tab->item->formId);
    return forms;
  }
  GuiItem& Button(uint32_t id) {
    SetupTreeNode* node = frame_.Built().Find(id);
    EXPECT_NE(node, nullptr);
    return *node->item;
  }
  // The pointer enters, or leaves, or clicks a button.
  void Point(uint32_t id, ButtonPointer event) {
    GuiItem& item = Button(id);
    // Entering and leaving go through onEvent with the event as its number; Click() uses the
    // item's separate handler instead.
    item.OwnData()->onEvent(item, static_cast<uint64_t>(event));
  }
  void Click(uint32_t id) {
    GuiItem& item = Button(id);
    item.OwnData()->handler(item, 0);
  }

  Guid adv_form_set_ = "7B59104A-C00D-4158-87FF-F04D6396A915"_guid;
  SetupData data_;
  uint32_t missingItem_ = 0;
  bool pointerBusy_ = false;
  bool plain_ = false;
  ScreenBox pointer_{100, 100, 0, 0};
  std::optional<std::pair<ScreenBox, StringId>> tooltip_;
  std::optional<ScreenBox> popupAt_;
  SetupTreeNode* focused_ = nullptr;
  std::map<StringId, String> strings_;
  std::vector<StringId> written_;
  std::vector<FormId> built_;
  std::vector<FormId> shown_;
  std::vector<FormId> pinShown_;
  std::vector<std::string> calls_;
  // Declared last, so the fields that its needs answer from are made before it and outlive it.
  AdvFrame frame_{*this};
};

TEST_F(AdvFrameTest, OnlyTopLevelPagesOfTheGroupOrOfNoneWithAPackageListGetATab) {
  frame_.AdvPageBuild();
  ASSERT_NE(frame_.Root(), nullptr);
  // 10010 is marked off the top level, 10011 lies under Main and 10012 has no package list, so
  // these three are missing. 10009 has no parent and form 1 belongs to the other form set, yet
  // both get a tab.
  EXPECT_EQ(TabForms(), (std::vector<FormId>{adv_form::kPinboard, adv_form::kMain, 10009, 1}));
  // The Pinboard's tab has a handler of its own; the others show their page.
  for (SetupTreeNode* tab = Tabs()->firstChild.get(); tab; tab = tab->nextSibling.get()) {
    // Each tab's event is fired in turn, so the two lists below show in tab order which callback
    // it reached.
    auto* key = std::get<OwnPageKey*>(tab->item->data);
    key->onEvent(*tab->item, 0);
    EXPECT_EQ(tab->style, adv_style::kTab);
  }
  EXPECT_EQ(pinShown_, std::vector<FormId>{adv_form::kPinboard});
  EXPECT_EQ(shown_, (std::vector<FormId>{adv_form::kMain, 10009, 1}));
  auto* outside = std::get<OwnPageKey*>(Tabs()->firstChild->nextSibling->nextSibling->nextSibling->item->data);
  EXPECT_EQ(outside->formSet, kOtherFormSet) << "a tab names its own form set, for its title";
  // The form pages come for the tabs' form, the start tab and the listed forms that the board has.
  EXPECT_EQ(built_, (std::vector<FormId>{adv_form::kTabRoot, adv_form::kMain, 10009, 10010, adv_form::kPinboard}));
  // The history is reset as the last recorded call of the build.
  EXPECT_EQ(calls_.back(), "history");
}

TEST_F(AdvFrameTest, TheMonitorsLastRowOfAnOddSectionSpansTheColumn) {
  frame_.AdvPageBuild();
  SetupTreeNode* holder = TreeFindByStyle(frame_.Root(), adv_style::kMonitorHolder);
  ASSERT_NE(holder, nullptr);
  std::vector<NodeStyleId> rows;
  size_t separators = 0;
  // Only the separators and the two row styles count; other children of the holder are passed
  // over.
  for (SetupTreeNode* node = holder->firstChild.get(); node; node = node->nextSibling.get()) {
    if (node->style == adv_layout::monitor_style::Separator) ++separators;
    if (node->style == adv_layout::monitor_style::Row || node->style == adv_layout::monitor_style::RowWide)
      rows.push_back(node->style);
  }
  using namespace adv_layout::monitor_style;
  // The sections have 5, 3 and 3 rows. Each count is odd, so the last row of each section has no
  // partner and takes the wide style.
  EXPECT_EQ(rows, (std::vector<NodeStyleId>{Row, Row, Row, Row, RowWide, Row, Row, RowWide, Row, Row, RowWide}));
  EXPECT_EQ(separators, 2u) << "one line between each two sections";
  // Each value starts with its reading.
  EXPECT_EQ(strings_[Str::MonitorCpuFrequencyValue], u"reading c");
  // One write for each of the 5 + 3 + 3 rows.
  EXPECT_EQ(written_.size(), 11u);
}

TEST_F(AdvFrameTest, EachTickRefreshesOneReadingInTheRotationsOrder) {
  frame_.AdvPageBuild();
  // Drops the writes of the build, so that only those of the ticks are compared.
  written_.clear();
  missingItem_ = 6;  // the temperature: its value keeps what it had
  // The rotation has 11 readings. The temperature's tick writes nothing, and the twelfth tick
  // comes back to the CPU frequency, which makes 10 + 1 = 11 writes.
  for (int tick = 0; tick < 12; ++tick) frame_.AdvHeaderNextInfoItem();
  EXPECT_EQ(written_, (std::vector<StringId>{Str::MonitorCpuFrequencyValue, Str::MonitorApuFrequencyValue,
                                             Str::MonitorCoreVoltageValue, Str::MonitorCpuRatioValue,
                                             Str::MonitorMemoryFrequencyValue, Str::MonitorMemoryVoltageValue,
                                             Str::MonitorMemoryCapacityValue, Str::Monitor12VValue, Str::Monitor5VValue,
                                             Str::Monitor3V3Value, Str::MonitorCpuFrequencyValue}));
  EXPECT_EQ(frame_.MonitorTick(), 1u) << "the twelfth tick starts the round again";
  pointerBusy_ = true;
  written_.clear();
  frame_.AdvHeaderNextInfoItem();
  EXPECT_TRUE(written_.empty()) << "nothing while the pointer drags";
  // The busy tick does not move the count either, so no reading is skipped while the pointer
  // drags.
  EXPECT_EQ(frame_.MonitorTick(), 1u);
}

TEST_F(AdvFrameTest, TooltipsStayOnTheScreenOrAreNotShown) {
  frame_.AdvPageBuild();
  using namespace adv_layout;
  Point(HotKeys, ButtonPointer::Entered);
  ASSERT_TRUE(tooltip_);
  EXPECT_EQ(tooltip_->first.left, 100);
  // The tooltip opens 32 below the pointer: 100 + 32 = 132.
  EXPECT_EQ(tooltip_->first.top, 132);
  EXPECT_EQ(tooltip_->second, Str::HotKeysTooltip);
  Point(HotKeys, ButtonPointer::Left);
  EXPECT_FALSE(tooltip_);

  pointer_ = {950, 300, 0, 0};
  Point(Search, ButtonPointer::Entered);
  ASSERT_TRUE(tooltip_);
  EXPECT_EQ(tooltip_->first.left, 1024 - 125) << "moved in from the right edge";
  // Cleared by hand because no Left event was sent; otherwise the Search tooltip would still be
  // there for the next check.
  tooltip_.reset();
  Point(Language, ButtonPointer::Entered);
  EXPECT_FALSE(tooltip_) << "the language's tooltip is shown only where it fits";
  Point(Pinboard, ButtonPointer::Entered);
  EXPECT_FALSE(tooltip_) << "the Pinboard's tooltip too";
  pointer_ = {600, 300, 0, 0};
  Point(Pinboard, ButtonPointer::Entered);
  ASSERT_TRUE(tooltip_);
  EXPECT_EQ(tooltip_->second, Str::PinTooltip);
  EXPECT_EQ(tooltip_->first.top, 300 + 32);
  Point(Pinboard, ButtonPointer::Left);
  EXPECT_FALSE(tooltip_);

  // 742 + 32 = 774 would pass the screen's height of 768, so the tooltip has to go above the
  // pointer.
  pointer_ = {360, 742, 0, 0};
  Point(HotKeys, ButtonPointer::Entered);
  ASSERT_TRUE(tooltip_);
  EXPECT_LT(tooltip_->first.top + tooltip_->first.height, 742) << "above the pointer at the screen's foot";

  Click(HotKeys);
  Click(Search);
  // The first entry comes from the build; the two clicks add one entry each.
  EXPECT_EQ(calls_, (std::vector<std::string>{"history", "help", "search"}));
  Click(Language);
  ASSERT_TRUE(popupAt_);
  EXPECT_EQ(popupAt_->top, 14 + 28 + 3) << "the popup opens under its button";
}

TEST_F(AdvFrameTest, TheBoardsSwitchLeavesOutTheRemovableDecoration) {
  // Set before the build, because the build is what decides which nodes are made.
  plain_ = true;
  frame_.AdvPageBuild();
  EXPECT_EQ(frame_.Built().Find(adv_layout::ColumnGlow), nullptr);
  EXPECT_NE(frame_.Built().Find(adv_layout::Logo), nullptr);
}

TEST_F(AdvFrameTest, TopBarActivateFocusesTheTabOfItsFormWithoutSliding) {
  frame_.AdvPageBuild();
  frame_.AdvTopBarActivate(10009);
  ASSERT_NE(focused_, nullptr);
  EXPECT_EQ(focused_->item->formId, 10009);
  // Sliding is turned off and then on again. FocusNode() writes to focused_ and not to this list,
  // so the list does not show where the focus falls between the two.
  EXPECT_EQ(calls_, (std::vector<std::string>{"history", "no slide", "slide"}));
  // Cleared so that a focus left from the first call cannot hide a wrong one from the second.
  focused_ = nullptr;
  frame_.AdvTopBarActivate(4242);
  EXPECT_EQ(focused_, nullptr) << "no tab of that form";
}

}  // namespace
