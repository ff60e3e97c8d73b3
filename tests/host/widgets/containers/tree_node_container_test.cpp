// The tree node under a vertical list: clicks on the expand column fold and unfold, folding hides the child nodes
// but not the header, a node that is not normal stays hidden, Up and Down walk the visible tree across levels, a
// focused header is scrolled into the list's view at once, and the action icon and Enter report the activation.
#include "widgets/containers/tree_node_container.h"

#include <gtest/gtest.h>

#include "gui/app/pointer_dispatcher.h"
#include "tests/host/widgets/attr_list.h"
#include "tests/host/widgets/pointer_page_fixture.h"
#include "tests/host/widgets/recorders.h"
#include "widgets/base/widget_attributes.h"
#include "widgets/containers/vertical_list_container.h"

namespace {

using attr_list::List;
using attr_list::Word;

constexpr int32_t kListHeight = 100;

class TreeNodeTest : public pointer_page::PointerPageTest {
 protected:
  TreeNodeTest() {
    page_ = &Place(*root_, 0, 0, kPageWidth, kPageHeight);
    page_->SetControl(parent_);
    Focus()->Clear();
    Ref<CVerticalListContainer> list = MakeRef<CVerticalListContainer>(*page_);
    list_ = list.Get();
    Apply(*list_, {{WidgetAttrWidth, Word(300)}, {WidgetAttrHeight, Word(kListHeight)}});
  }
  ~TreeNodeTest() override { Focus()->Clear(); }

  static CFocusManager* Focus() { return CPointerDispatcher::Get().FocusManager()->Focus(); }

  void Apply(CWidgetBase& widget, std::initializer_list<attr_list::Entry> attributes) {
    attributes_.push_back(List(attributes));
    widget.ApplyAttributes(*attributes_.back());
  }
  // A node under `parent`'s child view, one header high, expandable, in the normal state and registered.
  CTreeNodeContainer& Node(CWidgetBase& parent, ItemState state = ItemState::Normal) {
    Ref<CTreeNodeContainer> node = MakeRef<CTreeNodeContainer>(*parent.GetChildView());
    Apply(*node, {{WidgetAttrWidth, Word(280)},
                  {WidgetAttrAutoHeight, {1}},
                  {WidgetAttrFontSize, Word(18)},
                  {CTreeNodeContainer::TreeAttrExpandable, {1}},
                  {CTreeNodeContainer::TreeAttrActionIcon, attr_list::Half(2400)},
                  {CTreeNodeContainer::TreeAttrActionHoverIcon, attr_list::Half(2401)}});
    node->GetView()->SetEnabled(true);
    node->SetState(state);
    node->Refresh();
    return *node;
  }

  Ref<recorders::RecordingParent> parent_ = MakeRef<recorders::RecordingParent>();
  CView* page_ = nullptr;
  CVerticalListContainer* list_ = nullptr;
  std::vector<std::unique_ptr<NodeAttr>> attributes_;
};

TEST_F(TreeNodeTest, AClickOnTheExpandColumnTogglesAndOneBesideItDoesNot) {
  CTreeNodeContainer& node = Node(*list_);
  CTreeNodeContainer& child = Node(node);
  EXPECT_FALSE(child.GetView()->GetVisible());
  node.OnClick({.x = 21, .y = 5});
  EXPECT_FALSE(node.Expanded());
  node.OnClick({.x = 20, .y = 5});
  EXPECT_TRUE(node.Expanded());
  EXPECT_TRUE(child.GetView()->GetVisible());
  // The node grew by the child's header.
  EXPECT_GE(node.GetView()->GetHeight(), 2 * CTreeNodeContainer::kHeaderHeight);
  node.OnClick({.x = 0, .y = 5});
  EXPECT_FALSE(child.GetView()->GetVisible());
  EXPECT_TRUE(node.Label()->GetView()->GetVisible());
}

TEST_F(TreeNodeTest, ANodeThatIsNotNormalStaysHiddenWhenItsParentUnfolds) {
  CTreeNodeContainer& node = Node(*list_);
  CTreeNodeContainer& shown = Node(node);
  CTreeNodeContainer& greyed = Node(node, ItemState::Disabled);
  node.Expand();
  EXPECT_TRUE(shown.GetView()->GetVisible());
  EXPECT_FALSE(greyed.GetView()->GetVisible());
  EXPECT_TRUE(greyed.Hidden());
}

TEST_F(TreeNodeTest, UpAndDownWalkTheVisibleTreeAcrossLevels) {
  CTreeNodeContainer& first = Node(*list_);
  CTreeNodeContainer& inner = Node(first);
  CTreeNodeContainer& last = Node(first);
  CTreeNodeContainer& next = Node(*list_);
  EXPECT_EQ(first.NodeBelow(), &next);
  first.Expand();
  EXPECT_EQ(first.NodeBelow(), &inner);
  EXPECT_EQ(inner.NodeBelow(), &last);
  // Down on the last visible child goes on to the parent's next sibling, and Up comes back into the subtree.
  EXPECT_EQ(last.NodeBelow(), &next);
  EXPECT_EQ(next.NodeAbove(), &last);
  EXPECT_EQ(inner.NodeAbove(), &first);
  EXPECT_EQ(first.NodeAbove(), nullptr);
  GuiAppGet().SetFocus(*last.GetView());
  EXPECT_TRUE(last.OnKey(KeyAction::Down));
  EXPECT_EQ(Focus()->FocusedView(), next.GetView());
}

TEST_F(TreeNodeTest, AFocusedHeaderBelowTheListIsScrolledIntoViewAtOnce) {
  std::vector<CTreeNodeContainer*> nodes;
  for (int i = 0; i < 6; ++i) nodes.push_back(&Node(*list_));
  CView& header = *nodes[4]->GetView();
  ASSERT_GT(header.GetAbsoluteY() + CTreeNodeContainer::kHeaderHeight, list_->InnerView().GetAbsoluteY() + kListHeight);
  GuiAppGet().SetFocus(header);
  EXPECT_EQ(header.GetAbsoluteY() + CTreeNodeContainer::kHeaderHeight, list_->InnerView().GetAbsoluteY() + kListHeight);
}

TEST_F(TreeNodeTest, TheActionIconAndEnterReportTheActivation) {
  CTreeNodeContainer& node = Node(*list_);
  recorders::RecordingSink sink;
  GuiItem item{};
  node.SetEventSink(&sink);
  node.SetItemId(&item);
  const int32_t width = node.InnerView().GetWidth();
  node.OnClick({.x = width - 23, .y = 5});
  EXPECT_TRUE(sink.events.empty());
  node.OnClick({.x = width, .y = 5});
  EXPECT_TRUE(node.OnKey(KeyAction::Enter));
  EXPECT_EQ(sink.Codes(), (std::vector<WidgetEventCode>{widget_event::kActivated, widget_event::kActivated}));
  node.OnHover({.x = width - 10, .y = 10});
  EXPECT_TRUE(node.OverActionIcon());
  // The pointer's every move is a hover.
  node.OnHover({.x = width - 30, .y = 10});
  EXPECT_FALSE(node.OverActionIcon());
}

}  // namespace
