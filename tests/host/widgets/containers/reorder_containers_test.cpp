// The stack and the strip under the real pointer: a press on an item drags it, passing a neighbour's middle trades
// their slots, the release drops it and puts the focus order (and the strip's children and report) in the new order;
// a click without a drag moves and reports nothing; the strip's arrows leave it at its ends.
#include <gtest/gtest.h>

#include "gui/app/pointer_dispatcher.h"
#include "gui/tree/focus_manager.h"
#include "tests/host/widgets/attr_list.h"
#include "tests/host/widgets/pointer_page_fixture.h"
#include "tests/host/widgets/recorders.h"
#include "widgets/base/widget_attributes.h"
#include "widgets/containers/reorder_stack_container.h"
#include "widgets/containers/reorder_strip_container.h"
#include "widgets/images/state_image_widget.h"

namespace {

using app_fixture::At;
using app_fixture::Left;
using attr_list::List;
using attr_list::Word;

constexpr int32_t kItemWidth = 50;
constexpr int32_t kItemHeight = 40;

class ReorderContainersTest : public pointer_page::PointerPageTest {
 protected:
  ReorderContainersTest() {
    page_ = &Place(*root_, 0, 0, kPageWidth, kPageHeight);
    page_->SetControl(parent_);
    Focus()->Clear();
  }
  ~ReorderContainersTest() override { Focus()->Clear(); }

  static CFocusManager* Focus() { return CPointerDispatcher::Get().FocusManager()->Focus(); }

  template <typename Container>
  Container& Make(std::initializer_list<attr_list::Entry> attributes) {
    Ref<Container> container = MakeRef<Container>(*page_);
    attributes_.push_back(List(attributes));
    container->ApplyAttributes(*attributes_.back());
    return *container;
  }
  // An item of the container, registered with the focus manager as the tree would.
  CView& Item(CWidgetBase& container) {
    Ref<CStateImageWidget> item = MakeRef<CStateImageWidget>(*container.GetChildView());
    item->GetView()->SetWidth(kItemWidth);
    item->GetView()->SetHeight(kItemHeight);
    item->GetView()->SetEnabled(true);
    item->SetState(ItemState::Normal);
    item->Refresh();
    container.GetChildView()->Relayout();
    return *item->GetView();
  }
  std::vector<CView*> FocusOrder(size_t count) {
    std::vector<CView*> order{Focus()->Find(FocusFind::First)};
    for (size_t i = 1; i < count; ++i) {
      Focus()->SetFocus(*order.back());
      order.push_back(Focus()->Find(FocusFind::NextEnabled));
    }
    return order;
  }

  Ref<recorders::RecordingParent> parent_ = MakeRef<recorders::RecordingParent>();
  CView* page_ = nullptr;
  std::vector<std::unique_ptr<NodeAttr>> attributes_;
};

TEST_F(ReorderContainersTest, StackTradesSlotsOnADragAndTheFocusOrderFollows) {
  auto& stack = Make<CStackContainer>({{WidgetAttrWidth, Word(300)}, {WidgetAttrHeight, Word(100)}});
  CView& a = Item(stack);
  CView& b = Item(stack);
  ASSERT_EQ(b.GetLeft(), kItemWidth);
  // 26 pixels right: past half a's width from home, and a's right edge (76) past b's middle (75).
  Drag(20, 20, 46, 20);
  EXPECT_FALSE(stack.Dragging());
  EXPECT_EQ(a.GetLeft(), kItemWidth);
  EXPECT_EQ(b.GetLeft(), 0);
  EXPECT_EQ(FocusOrder(2), (std::vector<CView*>{&b, &a}));
}

TEST_F(ReorderContainersTest, StackDropWithoutATradeReturnsHome) {
  auto& stack = Make<CStackContainer>({{WidgetAttrWidth, Word(300)}, {WidgetAttrHeight, Word(100)}});
  CView& a = Item(stack);
  CView& b = Item(stack);
  Drag(20, 20, 35, 60);
  EXPECT_EQ((RectI{a.GetLeft(), a.GetTop(), 0, 0}), (RectI{0, 0, 0, 0}));
  EXPECT_EQ(b.GetLeft(), kItemWidth);
  EXPECT_EQ(FocusOrder(2), (std::vector<CView*>{&a, &b}));
}

class StripTest : public ReorderContainersTest {
 protected:
  StripTest()
      : strip_(Make<CHorizontalScrollContainer>({{WidgetAttrWidth, Word(400)},
                                                 {WidgetAttrHeight, Word(kItemHeight)},
                                                 {WidgetAttrContainerParam, Word(1)}})) {
    strip_.SetEventSink(&sink_);
    strip_.SetItemId(&item_);
    for (CView*& item : items_) item = &Item(strip_);
    // The page names the items by their boot options, which need not follow the list's positions.
    const std::vector<uint8_t> record = {202, 0, 0, 0, 3, 7, 0, 3, 0, 9, 0};
    strip_.SetValueText(record);
  }

  CHorizontalScrollContainer& strip_;
  recorders::RecordingSink sink_;
  GuiItem item_{};
  std::array<CView*, 3> items_{};
};

TEST_F(StripTest, ADragReportsTheItemsOwnNumbersInTheirNewOrder) {
  EXPECT_EQ(strip_.ItemIds(), (std::vector<uint16_t>{7, 3, 9}));
  EXPECT_EQ(items_[2]->GetLeft(), 2 * kItemWidth);
  EXPECT_EQ(strip_.Layout().ContentWidth(), 3 * kItemWidth);
  // The third item leftwards past the second's middle, and a little down, which the strip ignores.
  Drag(120, 20, 70, 30);
  EXPECT_EQ(items_[2]->GetTop(), 0);
  ASSERT_EQ(sink_.events.size(), 1u);
  EXPECT_EQ(sink_.events[0].code, WidgetEventCode::ValueChanged);
  const auto* order = std::get_if<ItemOrder>(&sink_.events[0].value);
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->ids, (std::vector<uint16_t>{7, 9, 3}));
  EXPECT_EQ(strip_.ItemIds(), (std::vector<uint16_t>{7, 9, 3}));
  EXPECT_EQ(FocusOrder(3), (std::vector<CView*>{items_[0], items_[2], items_[1]}));
}

TEST_F(StripTest, AnItemNotShownKeepsItsPlaceInTheReport) {
  items_[1]->SetVisible(false);
  strip_.Reset();
  ASSERT_EQ(items_[2]->GetLeft(), kItemWidth);
  // The third item leftwards past the first: the hidden second stays second.
  Drag(70, 20, 10, 20);
  ASSERT_EQ(sink_.events.size(), 1u);
  EXPECT_EQ(std::get<ItemOrder>(sink_.events[0].value).ids, (std::vector<uint16_t>{9, 3, 7}));
}

TEST_F(StripTest, AClickWithoutADragMovesAndReportsNothing) {
  Drag(70, 20, 70, 20);
  Drag(300, 20, 300, 20);
  EXPECT_TRUE(sink_.events.empty());
  EXPECT_EQ(strip_.ItemIds(), (std::vector<uint16_t>{7, 3, 9}));
  EXPECT_EQ(items_[1]->GetLeft(), kItemWidth);
}

TEST_F(StripTest, ArrowsPastTheEndsGoToTheContainerAbove) {
  strip_.GetView()->SetRememberedFocus(items_[2]);
  EXPECT_TRUE(strip_.OnKey(KeyAction::Right));
  strip_.GetView()->SetRememberedFocus(items_[0]);
  EXPECT_TRUE(strip_.OnKey(KeyAction::Left));
  EXPECT_EQ(parent_->codes, (std::vector<uint32_t>{36873, 36872}));
  EXPECT_TRUE(strip_.OnKey(KeyAction::Right));
  EXPECT_EQ(Focus()->FocusedView(), items_[1]);
}

}  // namespace
