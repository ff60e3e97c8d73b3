// The setup tree over fake widgets: building and showing pages, update levels, the refresh of a control's row, the
// tree's list operations, and a page rebuilt and freed while it holds the hover, the capture, the focus, the page
// timer and a running animation.

#include "gui/tree/setup_tree.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "forms/setup_data.h"
#include "gui/tree/focus_manager.h"
#include "gui/tree/widget_needs.h"
#include "tests/host/gui/view/view_fixture.h"

namespace {

// A widget that remembers what the tree told it and registers its view for the focus when refreshed.
class FakeWidget : public ViewController, public TreeWidget {
 public:
  explicit FakeWidget(CFocusManager* focus) : focus_(focus) {}
  void Attach(CView* view) override { view_ = view; }
  ViewController& Controller() override { return *this; }
  CView* View() override { return view_.Get(); }
  CView* ContentView() override { return view_.Get(); }
  void SetItemId(GuiItem* item) override { this->item = item; }
  void ApplyAttributes(const NodeAttr&) override {}
  void SetEventSink(WidgetEventSink*) override { reportsEvents = true; }
  void SetValueFormat(ValueFormatKind) override {}
  void SetValueText(std::span<const uint8_t> bytes) override { value.assign(bytes.begin(), bytes.end()); }
  void SetDataType(NodeDataType) override {}
  void SetData(std::unique_ptr<NodeData> record) override { data = std::move(record); }
  void SetEditable(bool on, GuiItem*) override { editable = on; }
  void SetState(ItemState on) override { state = on; }
  void ShowMarked(bool) override {}
  void Refresh() override {
    ++refreshes;
    if (focus_ && view_.Get()) focus_->Register(*view_.Get(), true);
  }

  GuiItem* item = nullptr;
  bool reportsEvents = false;
  std::vector<uint8_t> value;
  std::unique_ptr<NodeData> data;
  bool editable = false;
  ItemState state = ItemState::Normal;
  int refreshes = 0;

 private:
  CFocusManager* focus_;
  WeakRef<CView> view_;
};

// Something that keeps a view and calls it later, as the hover, the capture and an animation do: it must find the
// view gone rather than touch it.
struct LaterUse {
  WeakRef<CView> view;
  int touched = 0;
  void Run() {
    if (CView* alive = view.Get()) {
      alive->SetAlpha(alive->GetAlpha());
      ++touched;
    }
  }
};

class TreeTest : public view_fixture::ViewTest, TreeAppNeeds, TreeNodeValues, TreePageNeeds, TreeWidgetFactory {
 protected:
  TreeTest() : holder_(CView::Create(*root_)), tree_({this, this, this, this}) {}

  std::unique_ptr<SetupTreeNode> Node(WidgetTypeId type, ItemSubKind sub = ItemSubKind::None,
                                      GuiItemKind kind = GuiItemKind::Own) {
    auto node = std::make_unique<SetupTreeNode>();
    node->widgetType = type;
    if (sub != ItemSubKind::None) {
      node->item = std::make_unique<GuiItem>();
      node->item->kind = kind;
      node->item->subKind = sub;
    }
    return node;
  }
  SetupTreeNode& Child(SetupTreeNode& parent, WidgetTypeId type, ItemSubKind sub = ItemSubKind::None,
                       GuiItemKind kind = GuiItemKind::Own) {
    return TreeAppendChild(parent, Node(type, sub, kind));
  }
  // A page of two buttons.
  std::unique_ptr<SetupTreeNode> Page() {
    auto page = Node(WidgetTypeId::PageContainer, ItemSubKind::Page);
    Child(*page, WidgetTypeId::Button, ItemSubKind{0x10100});
    Child(*page, WidgetTypeId::Button, ItemSubKind{0x10101});
    return page;
  }
  FakeWidget* WidgetOf(const SetupTreeNode& node) { return static_cast<FakeWidget*>(node.Widget()); }

  // ---- TreeAppNeeds.
  CView* PageHolderView() override { return &holder_; }
  void ClearFocus() override {
    ++clears;
    focus_.Clear();
  }
  void SetFocus(CView& view) override { focus_.SetFocus(view); }
  void EnsureFocus() override {
    ++ensures;
    focus_.Ensure();
  }
  // The hover and the capture are left to their weak references.
  void ResetPointer() override {}
  void CancelPointer() override { ++cancels; }
  int32_t TakeViewTimer(CView& view, uint32_t period, uint32_t) override {
    timerPeriod = period;
    timer.view = &view;
    return 3;
  }
  void PointViewTimer(int32_t, CView* view) override { timer.view = view; }
  bool OverlayEnabled() override { return overlayEnabled; }
  void OverlayToggle() override { ++overlayToggles; }
  void OverlayToFront() override { ++overlayFronts; }

  // ---- TreeNodeValues.
  std::unique_ptr<NodeData> BuildNodeData(SetupTreeNode&) override { return std::make_unique<NodeData>(); }
  std::vector<uint8_t> BuildValueText(GuiItem& item) override { return values[&item]; }
  ItemState EvalState(GuiItem& item) override { return states[&item]; }
  void SyncPageControls(SetupTreeNode&, const ::Page&) override { ++syncs; }
  WidgetEventSink* EventSink() override { return nullptr; }

  // ---- TreePageNeeds.
  SetupTreeNode* FrontPageRoot() override { return nullptr; }
  SetupTreeNode* BootOrderPageRoot() override { return nullptr; }
  SetupTreeNode* BbsMenuPageRoot() override { return nullptr; }
  SetupTreeNode* AdvPageRoot() override { return nullptr; }
  std::span<SetupTreeNode* const> AdvPageNodes() override { return advNodes; }
  bool AdvPageExcluded(const SetupTreeNode& node) override { return &node == excluded; }
  bool OverlayFreePage(const SetupTreeNode& node) override { return &node == dialog; }
  void GuiPagesRefresh() override {}

  // ---- TreeWidgetFactory.
  TreeWidget* CreateWidget(WidgetTypeId type, CView& parent) override {
    if (type == WidgetTypeId::Nothing) return nullptr;
    // Pages take no focus of their own.
    Ref<FakeWidget> widget = MakeRef<FakeWidget>(IsPageContainer(type) ? nullptr : &focus_);
    CView::Create(parent).SetControl(widget);
    return widget.Get();
  }

  CView& holder_;
  CFocusManager focus_;
  SetupTree tree_;
  int clears = 0, ensures = 0, cancels = 0, syncs = 0, overlayToggles = 0, overlayFronts = 0;
  uint32_t timerPeriod = 0;
  bool overlayEnabled = false;
  LaterUse hover, capture, timer;
  std::map<GuiItem*, std::vector<uint8_t>> values;
  std::map<GuiItem*, ItemState> states;
  std::vector<SetupTreeNode*> advNodes;
  SetupTreeNode* excluded = nullptr;
  SetupTreeNode* dialog = nullptr;
};

TEST_F(TreeTest, ShowingAPageBuildsItFocusesItAndPointsThePageTimer) {
  auto page = Page();
  tree_.ShowPage(page.get(), nullptr);
  ASSERT_NE(page->View(), nullptr);
  EXPECT_EQ(page->View()->GetParent(), &holder_);
  EXPECT_NE(page->View()->GetId(), 0u);
  SetupTreeNode& first = *page->firstChild;
  EXPECT_EQ(first.View()->GetParent(), page->View());
  EXPECT_EQ(WidgetOf(first)->item, first.item.get());
  EXPECT_EQ(focus_.FocusedView(), first.View()) << "the refreshed widgets registered, the first took the focus";
  EXPECT_EQ(focus_.Count(), 2u);
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(timer.view.Get(), page->View());
  EXPECT_EQ(timerPeriod, SetupTree::kPageTimerPeriod);
  EXPECT_EQ(RenderManager::Get().KeyFallbackView(), page->View());
  EXPECT_EQ(tree_.LastShown(), page.get());
  EXPECT_FALSE(tree_.PageChanged());
}

TEST_F(TreeTest, ShowingTheCurrentPageAgainKeepsFocusAndPointer) {
  auto page = Page();
  tree_.ShowPage(page.get(), nullptr);
  SetupTreeNode& second = *page->firstChild->nextSibling;
  tree_.ShowPage(page.get(), second.item.get());
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(clears, 1);
  EXPECT_EQ(ensures, 2);
  EXPECT_EQ(focus_.FocusedView(), second.View());

  // Another page, then the first again: both times a change.
  auto other = Page();
  tree_.ShowPage(other.get(), nullptr);
  EXPECT_EQ(timer.view.Get(), other->View());
  tree_.ShowPage(page.get(), nullptr);
  EXPECT_EQ(cancels, 3);
  EXPECT_EQ(holder_.GetLastChild(), page->View());
  EXPECT_EQ(timer.view.Get(), page->View());
}

TEST_F(TreeTest, ARebuildUnderAPageBeingShownClearsTheFocusOnce) {
  auto page = Page();
  tree_.ShowPage(page.get(), nullptr);
  auto other = Page();
  tree_.ShowPage(other.get(), nullptr);
  SetupTreeNode& row = *page->firstChild;
  CView* old = row.View();
  row.updateLevel = NodeUpdateLevel::Rebuild;
  const int before = clears;
  tree_.ShowPage(page.get(), nullptr);
  EXPECT_EQ(clears, before + 1);
  EXPECT_NE(row.View(), nullptr);
  EXPECT_NE(row.View(), old);

  // Rebuilding on the current page clears the focus itself.
  row.updateLevel = NodeUpdateLevel::Rebuild;
  tree_.ApplyUpdates(*page);
  EXPECT_EQ(clears, before + 2);
}

TEST_F(TreeTest, APlainViewHoldsItsChildrenAndAnUnknownTypeMakesNoWidget) {
  auto page = Page();
  SetupTreeNode& plain = Child(*page, WidgetTypeId::PlainView);
  SetupTreeNode& inner = Child(plain, WidgetTypeId::Text, ItemSubKind{0x10102});
  SetupTreeNode& nothing = Child(*page, WidgetTypeId::Nothing, ItemSubKind{0x10103});
  tree_.ShowPage(page.get(), nullptr);
  ASSERT_NE(plain.PlainView(), nullptr);
  EXPECT_EQ(plain.PlainView()->GetParent(), nullptr);
  EXPECT_EQ(plain.PlainView()->GetWidth(), static_cast<int32_t>(GuiScreen::Get().Width()));
  EXPECT_EQ(inner.View()->GetParent(), plain.PlainView());
  EXPECT_FALSE(nothing.HasWidget());
  tree_.ApplyUpdates(*page);
}

TEST_F(TreeTest, UpdateLevelsReachTheWidgets) {
  auto page = Page();
  SetupTreeNode& row = *page->firstChild;
  row.valueFormat = ValueFormatKind{1};
  row.dataType = NodeDataType{1};
  tree_.ShowPage(page.get(), nullptr);
  FakeWidget& widget = *WidgetOf(row);
  values[row.item.get()] = {1, 2, 3};
  states[row.item.get()] = ItemState::Disabled;
  tree_.MarkChanged(*page);
  EXPECT_EQ(row.updateLevel, NodeUpdateLevel::Content);
  EXPECT_EQ(row.item->valueText, (std::vector<uint8_t>{1, 2, 3}));
  tree_.ApplyUpdates(*page);
  EXPECT_EQ(row.updateLevel, NodeUpdateLevel::None);
  EXPECT_EQ(widget.value, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(widget.state, ItemState::Disabled);
  EXPECT_NE(widget.data, nullptr);
  EXPECT_TRUE(widget.editable);
}

TEST_F(TreeTest, EditableFollowsTheItemAndTheControl) {
  Control submenu{.type = ControlType::Submenu};
  Control readOnlyNumber{.type = ControlType::Numeric, .flags = {.readOnly = true}};
  Control number{.type = ControlType::Numeric};
  Control text{.type = ControlType::Text};
  struct Case {
    WidgetTypeId widget;
    GuiItemKind kind;
    ItemSubKind sub;
    const Control* control;
    bool editable;
  };
  const Case cases[] = {
      {WidgetTypeId::Button, GuiItemKind::Own, ItemSubKind{0x10100}, nullptr, true},
      {WidgetTypeId::Text, GuiItemKind::Own, ItemSubKind{0x10100}, nullptr, false},
      {WidgetTypeId::Button, GuiItemKind::Own, ItemSubKind::OwnFixedText, nullptr, false},
      {WidgetTypeId::Text, GuiItemKind::Engine, ItemSubKind::Prompt, &submenu, true},
      {WidgetTypeId::Text, GuiItemKind::Engine, ItemSubKind::Prompt, &number, false},
      {WidgetTypeId::Text, GuiItemKind::Engine, ItemSubKind::Help, &number, false},
      {WidgetTypeId::Text, GuiItemKind::Engine, ItemSubKind::Value, &number, true},
      {WidgetTypeId::Text, GuiItemKind::Engine, ItemSubKind::Value, &readOnlyNumber, false},
      {WidgetTypeId::Text, GuiItemKind::Engine, ItemSubKind::Value, &text, false},
      {WidgetTypeId::Text, GuiItemKind::Engine, ItemSubKind::PromptAsValue, &text, true},
  };
  auto page = Page();
  for (const Case& c : cases) {
    SetupTreeNode& node = Child(*page, c.widget, c.sub, c.kind);
    if (c.control) node.item->data = c.control;
  }
  tree_.ShowPage(page.get(), nullptr);
  tree_.ApplyAll(*page, SetupTree::ApplyMode::Content);
  SetupTreeNode* node = page->firstChild->nextSibling->nextSibling.get();
  for (const Case& c : cases) {
    EXPECT_EQ(WidgetOf(*node)->editable, c.editable) << static_cast<uint32_t>(c.sub);
    node = node->nextSibling.get();
  }
}

TEST_F(TreeTest, ARowRefreshRaisesOnlyWhatChanged) {
  Control control{.type = ControlType::Numeric};
  auto page = Node(WidgetTypeId::PageContainer, ItemSubKind::Page, GuiItemKind::Engine);
  SetupTreeNode& row = Child(*page, WidgetTypeId::Group, ItemSubKind::ControlRow, GuiItemKind::Engine);
  SetupTreeNode& prompt = Child(row, WidgetTypeId::Text, ItemSubKind::Prompt, GuiItemKind::Engine);
  SetupTreeNode& value = Child(row, WidgetTypeId::Text, ItemSubKind::Value, GuiItemKind::Engine);
  SetupTreeNode& popup = Child(row, WidgetTypeId::DropDown, ItemSubKind::Value, GuiItemKind::Engine);
  popup.style = NodeStyleId::PopupValue;
  for (SetupTreeNode* node : {&row, &prompt, &value, &popup}) node->item->data = &control;
  values[prompt.item.get()] = {7};
  values[value.item.get()] = {8};
  values[popup.item.get()] = {9};
  popup.item->valueText = {9};

  tree_.RefreshPageValues(*page, false);
  EXPECT_EQ(row.updateLevel, NodeUpdateLevel::None);
  EXPECT_EQ(prompt.updateLevel, NodeUpdateLevel::None) << "prompts only when asked";
  EXPECT_EQ(value.updateLevel, NodeUpdateLevel::ValueText);
  EXPECT_EQ(popup.updateLevel, NodeUpdateLevel::Content) << "an unchanged popup value still gets its list again";

  states[row.item.get()] = ItemState::Hidden;
  tree_.RefreshPageValues(*page, true);
  EXPECT_EQ(row.updateLevel, NodeUpdateLevel::State);
  EXPECT_EQ(prompt.updateLevel, NodeUpdateLevel::ValueText);
  EXPECT_EQ(prompt.item->state, ItemState::Hidden);
}

TEST_F(TreeTest, ShowPageByIndexSkipsExcludedAndGoneRowsAndFocusesTheFormsRow) {
  ::Page gone{.life = PageLife::Dead, .form = 5, .index = 4};
  ::Page live{.form = 5, .index = 4};
  auto excludedPage = Page(), gonePage = Page(), livePage = Page();
  excludedPage->item->data = &live;
  gonePage->item->data = &gone;
  livePage->item->data = &live;
  SetupTreeNode& content = *livePage->firstChild;
  content.widgetType = WidgetTypeId::VerticalList;
  SetupTreeNode& rows = Child(content, WidgetTypeId::VerticalList);
  rows.style = NodeStyleId::PageListOfRows;
  OwnItemData other{.value = 6}, mine{.value = 5};
  SetupTreeNode& otherRow = Child(rows, WidgetTypeId::Button, ItemSubKind{0x10100});
  SetupTreeNode& myRow = Child(rows, WidgetTypeId::Button, ItemSubKind{0x10100});
  otherRow.item->data = &other;
  myRow.item->data = &mine;
  advNodes = {excludedPage.get(), gonePage.get(), livePage.get()};
  excluded = excludedPage.get();

  tree_.ShowPageByIndex(4);
  EXPECT_EQ(tree_.CurrentRoot(), livePage.get());
  EXPECT_EQ(tree_.CurrentPageIndex(), 4);
  EXPECT_EQ(tree_.CurrentFocusItem(), myRow.item.get());
  EXPECT_EQ(focus_.FocusedView(), myRow.View());
  EXPECT_EQ(syncs, 1);
}

TEST_F(TreeTest, TheOverlayStaysOffTheDialogsAndComesBackAfter) {
  overlayEnabled = true;
  auto page = Page(), popup = Page();
  dialog = popup.get();
  tree_.ShowPage(page.get(), nullptr);
  EXPECT_EQ(overlayFronts, 1);
  tree_.ShowPage(popup.get(), nullptr);
  EXPECT_TRUE(tree_.OverlayHiddenForDialog());
  EXPECT_EQ(overlayToggles, 1);
  tree_.ShowPage(page.get(), nullptr);
  EXPECT_FALSE(tree_.OverlayHiddenForDialog());
  EXPECT_EQ(overlayToggles, 2);
  EXPECT_EQ(overlayFronts, 2);
}

TEST_F(TreeTest, APageRebuiltAndFreedWhileHeldIsNeverTouchedAfterwards) {
  auto page = Page();
  tree_.ShowPage(page.get(), nullptr);
  SetupTreeNode& row = *page->firstChild;
  hover.view = row.View();
  capture.view = row.View();
  LaterUse animation{row.View()};
  ASSERT_EQ(focus_.FocusedView(), row.View());
  tree_.SetCurrentFocusItem(row.item.get());

  row.updateLevel = NodeUpdateLevel::Rebuild;
  tree_.ApplyUpdates(*page);
  for (LaterUse* user : {&hover, &capture, &animation}) user->Run();
  EXPECT_EQ(hover.touched + capture.touched + animation.touched, 0);
  EXPECT_EQ(focus_.Count(), 1u) << "the list was emptied and the new view registered";

  hover.view = page->firstChild->View();
  animation.view = page->View();
  tree_.FreePage(std::move(page));
  for (LaterUse* user : {&hover, &capture, &animation, &timer}) user->Run();
  EXPECT_EQ(hover.touched + capture.touched + animation.touched + timer.touched, 0);
  EXPECT_EQ(focus_.FocusedView(), nullptr);
  EXPECT_EQ(tree_.LastShown(), nullptr);
  EXPECT_EQ(tree_.CurrentFocusItem(), nullptr);
  EXPECT_TRUE(holder_.Children().empty());
  focus_.OnKey(KeyAction::Enter);
  focus_.Ensure();
}

TEST(SetupTreeNodeTest, RemovingTheFirstChildPromotesItsNextSibling) {
  SetupTreeNode parent;
  SetupTreeNode& a = TreeAppendChild(parent, std::make_unique<SetupTreeNode>());
  SetupTreeNode& b = TreeAppendChild(parent, std::make_unique<SetupTreeNode>());
  SetupTreeNode& c = TreeAppendChild(parent, std::make_unique<SetupTreeNode>());
  auto removed = TreeRemoveChild(parent, a);
  ASSERT_EQ(removed.get(), &a);
  EXPECT_EQ(parent.firstChild.get(), &b);
  EXPECT_EQ(b.previousSibling, nullptr);
  auto middle = TreeRemoveChild(parent, c);
  EXPECT_EQ(b.nextSibling, nullptr);
  EXPECT_EQ(TreeRemoveChild(parent, a), nullptr) << "not a child any more";
}

TEST(SetupTreeNodeTest, SearchesAreDepthFirstAndStyleSearchSkipsTheStart) {
  SetupTreeNode root;
  root.style = NodeStyleId::EditValue;
  root.item = std::make_unique<GuiItem>();
  SetupTreeNode& a = TreeAppendChild(root, std::make_unique<SetupTreeNode>());
  SetupTreeNode& deep = TreeAppendChild(a, std::make_unique<SetupTreeNode>());
  SetupTreeNode& b = TreeAppendChild(root, std::make_unique<SetupTreeNode>());
  deep.style = NodeStyleId::EditValue;
  b.style = NodeStyleId::EditValue;
  b.item = std::make_unique<GuiItem>();
  EXPECT_EQ(TreeFindByStyle(&root, NodeStyleId::EditValue), &deep);
  EXPECT_EQ(TreeFindByStyle(&deep, NodeStyleId::EditValue), nullptr);
  EXPECT_EQ(TreeFindByItem(root.item.get(), &root), &root);
  EXPECT_EQ(TreeFindByItem(b.item.get(), &root), &b);
  EXPECT_EQ(TreeFindByItem(nullptr, &root), nullptr);
}

}  // namespace
