// The drag-to-reorder layouts on their own: where they place children, how a dragged child is held and trades slots
// with a neighbour whose middle it passes, and what a drop does. The dragged child is moved as the drag tracker
// moves it: brought to the front on the press, then placed under the pointer.
#include <gtest/gtest.h>

#include "tests/host/gui/view/view_fixture.h"
#include "widgets/containers/reorder_stack_layout.h"
#include "widgets/containers/reorder_strip_layout.h"

namespace {

class ReorderLayoutTest : public view_fixture::ViewTest {
 protected:
  CView& Container(int32_t width, int32_t height) { return Place(*root_, 0, 0, width, height); }
  CView& Child(CView& container, int32_t width, int32_t height) {
    CView& child = Place(container, 0, 0, width, height);
    container.NotifyChildAdded(child);
    return child;
  }
  // The press: the child comes to the front, as a widget's left press brings it there.
  static void Press(CView& child) { child.BringToFront(); }
  static void DragBy(CView& child, int32_t dx, int32_t dy) {
    child.SetPosition(child.GetLeft() + dx, child.GetTop() + dy);
  }
};

TEST_F(ReorderLayoutTest, StackWrapsRowsAtItsWidth) {
  CView& stack = Container(300, 200);
  auto layout = MakeRef<StackLayout>();
  layout->SetStart(10, 5);
  layout->SetGaps(10, 4);
  stack.SetLayoutObject(layout);
  CView& first = Child(stack, 90, 30);
  CView& second = Child(stack, 90, 40);
  CView& third = Child(stack, 90, 30);
  // 210 + 90 + 10 passes 300: the third child starts the second row under the taller one.
  EXPECT_EQ((SlotPosition{first.GetLeft(), first.GetTop()}), (SlotPosition{10, 5}));
  EXPECT_EQ((SlotPosition{second.GetLeft(), second.GetTop()}), (SlotPosition{110, 5}));
  EXPECT_EQ((SlotPosition{third.GetLeft(), third.GetTop()}), (SlotPosition{10, 49}));
  EXPECT_TRUE(third.GetLayoutExcluded());
  EXPECT_TRUE(third.GetPointerEnabled());
}

TEST_F(ReorderLayoutTest, ChildPassingANeighboursMiddleTradesSlotsAndDropsThere) {
  CView& stack = Container(300, 100);
  auto layout = MakeRef<StackLayout>();
  stack.SetLayoutObject(layout);
  CView& a = Child(stack, 40, 30);
  CView& b = Child(stack, 40, 30);
  Press(a);
  // 21 to the right: past half its width from home, and its right edge (61) past b's middle (60).
  DragBy(a, 21, 0);
  EXPECT_EQ(b.GetLeft(), 0);
  EXPECT_EQ(layout->Home().x, 40);
  EXPECT_TRUE(layout->Drop());
  EXPECT_EQ(a.GetLeft(), 40);
  EXPECT_EQ(StackLayout::OrderByLeft(stack), (std::vector<CView*>{&b, &a}));
}

TEST_F(ReorderLayoutTest, ADropWithoutATradeGoesHomeAndAReleaseWithoutADragMovesNothing) {
  CView& stack = Container(300, 100);
  auto layout = MakeRef<StackLayout>();
  stack.SetLayoutObject(layout);
  CView& a = Child(stack, 40, 30);
  CView& b = Child(stack, 40, 30);
  // Nothing was pressed: the child added last is not taken for a dragged one.
  EXPECT_FALSE(layout->Drop());
  EXPECT_EQ(b.GetLeft(), 40);
  Press(a);
  DragBy(a, 15, 20);
  EXPECT_FALSE(layout->Drop());
  EXPECT_EQ((SlotPosition{a.GetLeft(), a.GetTop()}), (SlotPosition{0, 0}));
  EXPECT_EQ(b.GetLeft(), 40);
}

TEST_F(ReorderLayoutTest, DraggedChildIsHeldInsideTheStack) {
  CView& stack = Container(200, 100);
  auto layout = MakeRef<StackLayout>();
  layout->SetStart(10, 10);
  stack.SetLayoutObject(layout);
  CView& a = Child(stack, 40, 30);
  Press(a);
  DragBy(a, -30, -30);
  EXPECT_EQ((SlotPosition{a.GetLeft(), a.GetTop()}), (SlotPosition{10, 10}));
  DragBy(a, 500, 500);
  EXPECT_EQ((SlotPosition{a.GetLeft(), a.GetTop()}), (SlotPosition{150, 60}));
}

TEST_F(ReorderLayoutTest, HorizontalStripMovesAlongItsAxisOnlyAndReportsItsOrder) {
  CView& strip = Container(400, 50);
  auto layout = MakeRef<StripLayout>();
  layout->SetAxis(StripAxis::Horizontal);
  layout->SetStartOffset(5);
  layout->SetSpacing(10);
  strip.SetLayoutObject(layout);
  CView& a = Child(strip, 50, 40);
  CView& b = Child(strip, 50, 40);
  CView& c = Child(strip, 50, 40);
  EXPECT_EQ(c.GetLeft(), 125);
  // 5 .. 175, with the start offset on both ends.
  EXPECT_EQ(layout->ContentWidth(), 180);
  Press(c);
  // Leftwards past b's middle: c's left (70) lies before it (90).
  DragBy(c, -55, 7);
  EXPECT_EQ(c.GetTop(), 0);
  EXPECT_EQ(b.GetLeft(), 125);
  EXPECT_TRUE(layout->Drop());
  EXPECT_EQ(layout->Order(strip), (std::vector<CView*>{&a, &c, &b}));
}

TEST_F(ReorderLayoutTest, StripExtentCountsOnlyVisibleEnds) {
  CView& strip = Container(100, 400);
  auto layout = MakeRef<StripLayout>();
  layout->SetAxis(StripAxis::Vertical);
  strip.SetLayoutObject(layout);
  CView& a = Child(strip, 50, 40);
  CView& b = Child(strip, 50, 40);
  EXPECT_EQ(layout->ContentHeight(), 80);
  b.SetVisible(false);
  strip.Relayout();
  EXPECT_EQ(layout->ContentHeight(), 0);
  a.SetVisible(false);
  strip.Relayout();
  EXPECT_EQ(layout->ContentHeight(), 0);
}

}  // namespace
