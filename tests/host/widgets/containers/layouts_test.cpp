// The list and flow layouts, the order list that containers relink their children by, and the widget scroller's
// range, indicator and drag.
#include <gtest/gtest.h>

#include "tests/host/widgets/containers/containers_fixture.h"
#include "widgets/containers/flow_layout.h"
#include "widgets/containers/list_layout.h"
#include "widgets/containers/widget_scroller.h"

namespace {

using containers_fixture::ContainersTest;

// Lays out bare views and reads back their places, then drags a scroller's content and reads its
// offset, with no container widget around them. The layout tests give a host its layout object,
// add the children and then ask for a pass before they read a place. The scroller tests make a
// window and content of fixed sizes and drive the drag tracker directly. All hosts hang on the
// shared root, so a test that makes one in each turn of a loop removes it before the next.
class LayoutsTest : public ContainersTest {
 protected:
  // The notice is sent after the child has its place and size, so those are set when the parent's
  // layout hears of it.
  CView& Child(CView& parent, int32_t left, int32_t top, int32_t width, int32_t height) {
    CView& child = Place(parent, left, top, width, height);
    parent.NotifyChildAdded(child);
    return child;
  }
};

TEST_F(LayoutsTest, AListStacksVisibleChildrenAndLeavesHiddenAndExcludedOnesOutOfTheRun) {
  CView& host = Place(*root_, 0, 0, 300, 600);
  Ref<ListLayout> layout = MakeRef<ListLayout>(ListAxis::Vertical);
  layout->SetStartOffset(5);
  layout->SetSpacing(10);
  host.SetLayoutObject(layout);
  CView& first = Child(host, 7, 0, 100, 40);
  CView& hidden = Child(host, 7, 0, 100, 40);
  CView& excluded = Child(host, 7, 333, 100, 40);
  CView& last = Child(host, 7, 0, 100, 30);
  hidden.SetVisible(false);
  excluded.SetLayoutExcluded(true);
  // Set once more after the exclusion, because a layout pass before it could have moved the view.
  excluded.SetTop(333);
  host.Relayout();
  EXPECT_EQ(first.GetTop(), 5);
  // The hidden and the excluded child take neither height nor spacing, so the last one comes after
  // a single gap, at 55.
  EXPECT_EQ(last.GetTop(), 5 + 40 + 10);
  EXPECT_EQ(excluded.GetTop(), 333);
  EXPECT_EQ(first.GetLeft(), 7) << "the other coordinate is left alone";

  layout->SetAxis(ListAxis::Horizontal);
  host.Relayout();
  EXPECT_EQ(first.GetLeft(), 5);
  EXPECT_EQ(last.GetLeft(), 5 + 100 + 10);
}

TEST_F(LayoutsTest, TheOrderListForgetsRemovedChildrenAndRelinksTheRestInItsOrder) {
  CView& host = Place(*root_, 0, 0, 300, 600);
  Ref<ListLayout> layout = MakeRef<ListLayout>(ListAxis::Vertical);
  host.SetLayoutObject(layout);
  CView& a = Child(host, 0, 0, 10, 10);
  CView& b = Child(host, 0, 0, 10, 20);
  CView& c = Child(host, 0, 0, 10, 30);
  host.RemoveChild(b);
  EXPECT_EQ(layout->ItemCount(), 2u);
  // With b gone, c has index 1, not 2. It moves before a, and ApplyItemOrder then relinks the
  // host's children and places a under c's height of 30.
  layout->MoveItem(1, 0);
  layout->ApplyItemOrder(host);
  ASSERT_EQ(host.Children().size(), 2u);
  EXPECT_EQ(host.GetFirstChild(), &c);
  EXPECT_EQ(c.GetTop(), 0);
  EXPECT_EQ(a.GetTop(), 30);
}

struct FlowCase {
  const char* name;
  bool rightAligned;
  int32_t hostWidth;
  int32_t hostHeight;
  std::vector<RectI> children;  // an entry of height 0 lays out as an excluded child at its place
  std::vector<std::pair<int32_t, int32_t>> placed;
};

TEST_F(LayoutsTest, TheFlowPlacesEachChildPastTheOnesBeforeItAndWrapsToTheNextRow) {
  // In the first case the second child stands at 100 + 10 = 110; the third would end at 320, past
  // 250, and starts a row below the tallest child and the gap, 30 + 10 = 40. In the right-aligned
  // case the last child stands at 200 - 10 - 40 = 150, and both children end at the host's bottom,
  // 60.
  const FlowCase cases[] = {
      {"three in a row of 250",
       false,
       250,
       100,
       {{0, 0, 100, 20}, {0, 0, 100, 30}, {0, 0, 100, 20}},
       {{0, 0}, {110, 0}, {0, 40}}},
      {"an excluded child pushes the first", false, 400, 100, {{0, 0, 50, -20}, {0, 0, 100, 20}}, {{0, 0}, {60, 0}}},
      {"right-aligned", true, 200, 60, {{0, 0, 40, 20}, {0, 0, 40, 30}}, {{95, 40}, {150, 30}}},
  };
  for (const FlowCase& test : cases) {
    SCOPED_TRACE(test.name);
    CView& host = Place(*root_, 0, 0, test.hostWidth, test.hostHeight);
    Ref<FlowLayout> flow = MakeRef<FlowLayout>();
    flow->SetRightAligned(test.rightAligned);
    flow->SetHorizontalGap(10);
    flow->SetVerticalGap(10);
    host.SetLayoutObject(flow);
    std::vector<CView*> children;
    for (const RectI& child : test.children) {
      // A negative height marks an excluded child: -20 makes a view 20 high that keeps its place
      // but still pushes the next child to 50 + 10 = 60.
      CView& view = Place(host, child.x, child.y, child.width, child.height < 0 ? -child.height : child.height);
      view.SetLayoutExcluded(child.height < 0);
      children.push_back(&view);
    }
    host.Relayout();
    for (size_t i = 0; i < children.size(); ++i) {
      EXPECT_EQ(children[i]->GetLeft(), test.placed[i].first) << i;
      EXPECT_EQ(children[i]->GetTop(), test.placed[i].second) << i;
    }
    root_->RemoveChild(host);
  }
}

TEST_F(LayoutsTest, TheFlowsHeightEndsAtTheFirstHiddenChild) {
  CView& host = Place(*root_, 0, 0, 100, 300);
  Ref<FlowLayout> flow = MakeRef<FlowLayout>();
  flow->SetStartY(4);
  host.SetLayoutObject(flow);
  Child(host, 0, 0, 100, 20);
  CView& hidden = Child(host, 0, 0, 100, 50);
  Child(host, 0, 0, 100, 30);
  hidden.SetVisible(false);
  host.Relayout();
  // The start of 4 counts above and below the rows, 20 + 8 = 28. The third child's 30 is left out
  // although it is visible, because the count ends at the hidden one before it.
  EXPECT_EQ(flow->ContentHeight(), 20 + 2 * 4);
  hidden.SetVisible(true);
  host.Relayout();
  EXPECT_EQ(flow->ContentHeight(), 20 + 50 + 30 + 2 * 4);
}

class ScrollerTest : public ContainersTest {
 protected:
  // A window of 200 x `height` with content of `contentHeight` in it.
  WidgetScroller& Window(int32_t height, int32_t contentHeight) {
    CView& host = Place(*root_, 100, 100, 200, height);
    scroller_ = WidgetScroller::Create(host, ScrollerOrientation::Vertical);
    CView& window = *scroller_->GetView();
    window.SetWidth(200);
    window.SetHeight(height);
    content_ = &Place(window, 0, 0, 200, contentHeight);
    // Window and content have their sizes before they are joined, so a test can read the range
    // straight after, with no update run.
    scroller_->WidgetScrollerSetContent(*content_);
    return *scroller_;
  }
  Ref<WidgetScroller> scroller_;
  CView* content_ = nullptr;
};

TEST_F(ScrollerTest, ContentStopsFlushWithTheWindowEvenWhenOnlyOnePixelTaller) {
  for (const int32_t extra : {1, 50}) {
    SCOPED_TRACE(extra);
    WidgetScroller& scroller = Window(300, 300 + extra);
    EXPECT_EQ(scroller.MinimumTop(), -extra);
    scroller.Drag().OnPress();
    scroller.Drag().Tracker().Move(0, -1000);
    EXPECT_EQ(content_->GetTop(), -extra) << "the far end stops at the window's bottom, not beyond";
    scroller.Drag().Tracker().Move(0, 1000);
    EXPECT_EQ(content_->GetTop(), 0);
    scroller.Drag().Tracker().Release();
    // The host that Window made is the root's last child; pages_ came before it and stays.
    root_->RemoveChild(*root_->GetLastChild());
  }
}

TEST_F(ScrollerTest, ContentNoTallerThanTheWindowHasNoIndicatorAndDoesNotMove) {
  WidgetScroller& scroller = Window(300, 300);
  EXPECT_FALSE(scroller.IndicatorThumb());
  scroller.Drag().OnPress();
  scroller.Drag().Tracker().Move(0, -500);
  scroller.Drag().Tracker().Release();
  EXPECT_EQ(content_->GetTop(), 0);
}

TEST_F(ScrollerTest, TheThumbShowsThePartShownAndWhereItLies) {
  WidgetScroller& scroller = Window(300, 900);
  ASSERT_TRUE(scroller.IndicatorThumb());
  // The length is 300 x 300 / 900 = 100. At -600 the thumb starts at 600 x 300 / 900 = 200 and so
  // ends exactly at the window's bottom.
  EXPECT_EQ(scroller.IndicatorThumb()->length, 100);
  EXPECT_EQ(scroller.IndicatorThumb()->top, 0);
  content_->SetTop(-600);
  EXPECT_EQ(scroller.IndicatorThumb()->top, 200);
  content_->SetHeight(301);
  RunUpdates();
  EXPECT_EQ(scroller.MinimumTop(), -1) << "a resized content gets its range on the next update";
}

TEST_F(ScrollerTest, APressOnTheThumbDragsTheContentInverselyScaled) {
  WidgetScroller& scroller = Window(300, 900);
  struct Case {
    int32_t x;
    bool onThumb;
  };
  // Both presses are at y 50, within the thumb's 0 to 100, so x alone decides: 192 hits the thumb,
  // 189 misses it and drags the content itself.
  for (const Case test : {Case{200 - 8, true}, Case{200 - 11, false}}) {
    SCOPED_TRACE(test.x);
    content_->SetTop(0);
    // The press is found by where the application last saw the pointer.
    const int32_t y = 50;
    const int32_t absoluteX = scroller.GetView()->GetAbsoluteX() + test.x;
    const int32_t absoluteY = scroller.GetView()->GetAbsoluteY() + y;
    SetPointer(absoluteX, absoluteY);
    // OnLeftDown takes the place within the window, while the tracker's Move below takes screen
    // coordinates.
    scroller.OnLeftDown({.x = test.x, .y = y});
    EXPECT_TRUE(scroller.Drag().Tracker().Captured());
    scroller.Drag().Tracker().Move(absoluteX, absoluteY + 19);
    // Inverse: 19 pixels down move 900 x 19 / 456 = 37 up; direct: the content follows the pointer, held at 0.
    EXPECT_EQ(content_->GetTop(), test.onThumb ? -37 : 0);
    scroller.Drag().Tracker().Release();
  }
}

}  // namespace
