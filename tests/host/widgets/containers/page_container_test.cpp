// Page, Advanced setup and popup pages: kinds, focus navigation by mode, keys that reach the page's sink, the tick,
// and the slide and fade of the Advanced page switch.
#include "widgets/containers/page_container.h"

#include <gtest/gtest.h>

#include "tests/host/widgets/containers/containers_fixture.h"
#include "widgets/containers/container_classes.h"
#include "widgets/containers/horizontal_list_container.h"
#include "widgets/containers/orba_setup_page_container.h"
#include "widgets/containers/popup_page_container.h"

namespace {

using containers_fixture::Attrs;
using containers_fixture::ContainersTest;

// Builds pages inside pages, puts the focus on a chosen item, sends a key and checks which view
// has the focus or what the sink heard; further tests run the page's timer and its slide and fade
// on the virtual clock. A key goes to the innermost page first, whose mode decides whether it
// wraps, is dropped or goes on to the page around it. The nested fixture has items on both sides
// of the inner page, so a key that is passed on lands on a different view from one that wraps or
// stops. Tests that build pages repeatedly remove the old outer page first, since the fixture's
// pointers are overwritten.
class PageTest : public ContainersTest {
 protected:
  // A top-level page with an inner page of mode `innerMode`: two items in the outer page around the inner one, which
  // holds three.
  void Nested(uint8_t innerMode) {
    outer_ = &Make<CPageContainer>(*pages_, 0, 0, 1024, 768);
    before_ = &Item(*outer_->GetChildView(), 10, 10, 50, 20);
    inner_ = &Make<CPageContainer>(*outer_->GetChildView(), 100, 100, 400, 400);
    inner_->ApplyAttributes(Attrs().Byte(PageAttrNavigation, innerMode).First());
    // The three items share one place, so the moves expected between them follow the order of the
    // children, not their positions.
    for (CWidgetBase*& item : innerItems_) item = &Item(*inner_->GetChildView(), 10, 10, 50, 20);
    after_ = &Item(*outer_->GetChildView(), 600, 10, 50, 20);
  }

  CPageContainer* outer_ = nullptr;
  CPageContainer* inner_ = nullptr;
  CWidgetBase* before_ = nullptr;
  CWidgetBase* after_ = nullptr;
  CWidgetBase* innerItems_[3] = {};
};

TEST_F(PageTest, APopupIsOfThePageKindAndTheAdvancedPageIsNot) {
  CPageContainer& page = Make<CPageContainer>(*pages_, 0, 0, 100, 100);
  CPopupPageContainer& popup = Make<CPopupPageContainer>(*pages_, 0, 0, 100, 100);
  COrbaSetupPageContainer& setup = Make<COrbaSetupPageContainer>(*pages_, 0, 0, 100, 100);
  EXPECT_TRUE(page.IsKindOf(&kPageContainerClass));
  EXPECT_TRUE(popup.IsKindOf(&kPageContainerClass));
  // The setup page has a kind of its own, so a check for the page kind does not cover it, while a
  // popup passes that check.
  EXPECT_FALSE(setup.IsKindOf(&kPageContainerClass));
  EXPECT_TRUE(setup.IsKindOf(&kOrbaSetupPageContainerClass));
}

TEST_F(PageTest, ArrowsMoveThroughAPageAndOffItsEndByTheMode) {
  struct Case {
    const char* name;
    uint8_t mode;
    KeyAction key;
    int focusedAfter;  // -1 outer item before the inner page, 0-2 inner items, 3 the outer item after it
  };
  const Case cases[] = {
      {"mode 1 passes Right on to the enclosing page", 1, KeyAction::Right, 3},
      {"mode 1 passes Down on as well", 1, KeyAction::Down, 3},
      {"mode 0 wraps inside the inner page", 0, KeyAction::Right, 0},
      {"mode 6 stops at the end", 6, KeyAction::Right, 2},
      {"mode 6 drops Down", 6, KeyAction::Down, 2},
      {"mode 3 passes Down", 3, KeyAction::Down, 3},
      {"mode 4 drops Down", 4, KeyAction::Down, 2},
      {"mode 2 takes Tab round the page", 2, KeyAction::Tab, 0},
      {"mode 7 passes everything", 7, KeyAction::Right, 3},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Nested(test.mode);
    // The last inner item is the start for each case, so the key always runs off the inner page's
    // end: 0 means wrapped, 2 dropped, 3 passed on to the outer page.
    Focus(*innerItems_[2]);
    Key(test.key);
    // 3 lies outside innerItems_ and stands for after_, so it has to be picked out before the
    // array is indexed.
    const CView* expected = test.focusedAfter == 3 ? after_->GetView() : innerItems_[test.focusedAfter]->GetView();
    EXPECT_EQ(Focused(), expected);
    pages_->RemoveChild(*outer_->GetView());
    GuiAppGet().ClearFocus();
  }
}

TEST_F(PageTest, ATopLevelPageWrapsAndLeftGoesBack) {
  Nested(1);
  Focus(*after_);
  Key(KeyAction::Right);
  EXPECT_EQ(Focused(), before_->GetView()) << "the top-level page wraps to its first child";
  Key(KeyAction::Left);
  EXPECT_EQ(Focused(), after_->GetView());
  // Nothing in the inner page has had the focus yet, so there is no remembered item and the last
  // one is taken.
  Key(KeyAction::Left);
  EXPECT_EQ(Focused(), innerItems_[2]->GetView()) << "a page child is entered at its remembered or last item";
}

TEST_F(PageTest, EachContainerRemembersTheChildThatLeadsToTheFocusAndModeSevenDoesNot) {
  Nested(1);
  Focus(*innerItems_[1]);
  EXPECT_EQ(inner_->GetView()->GetRememberedFocus(), innerItems_[1]->GetView());
  // Each level keeps its direct child on the way to the focus, here the inner page. With mode 7,
  // below, the inner page keeps nothing and the outer one keeps the item itself.
  EXPECT_EQ(outer_->GetView()->GetRememberedFocus(), inner_->GetView());
  pages_->RemoveChild(*outer_->GetView());

  Nested(7);
  Focus(*innerItems_[1]);
  EXPECT_EQ(inner_->GetView()->GetRememberedFocus(), nullptr);
  EXPECT_EQ(outer_->GetView()->GetRememberedFocus(), innerItems_[1]->GetView());
}

TEST_F(PageTest, APopupWrapsEveryArrowAndNeverPassesOne) {
  CPageContainer& page = Make<CPageContainer>(*pages_, 0, 0, 1024, 768);
  CWidgetBase& behind = Item(*page.GetChildView(), 0, 0, 50, 20);
  CPopupPageContainer& popup = Make<CPopupPageContainer>(*page.GetChildView(), 100, 100, 300, 300);
  CWidgetBase& ok = Item(*popup.GetChildView(), 10, 10, 50, 20);
  CWidgetBase& cancel = Item(*popup.GetChildView(), 70, 10, 50, 20);
  // The test starts on the popup's last item, so Right and Down wrap forward to the first and Up
  // wraps back from the first to the last.
  Focus(cancel);
  Key(KeyAction::Right);
  EXPECT_EQ(Focused(), ok.GetView());
  Key(KeyAction::Up);
  EXPECT_EQ(Focused(), cancel.GetView());
  Key(KeyAction::Down);
  EXPECT_EQ(Focused(), ok.GetView());
  EXPECT_NE(Focused(), behind.GetView());
}

TEST_F(PageTest, KeysThatNoWidgetTakesReachThePagesSink) {
  CPageContainer& page = Make<CPageContainer>(*pages_, 0, 0, 1024, 768);
  Wire(page);
  Item(*page.GetChildView(), 0, 0, 50, 20);
  // The key goes to the page itself with no widget focused, so Escape and Enter end at the sink,
  // one event each.
  EXPECT_TRUE(page.OnKey(KeyAction::Escape));
  EXPECT_TRUE(page.OnKey(KeyAction::Enter));
  EXPECT_EQ(sink_.Count(WidgetEventCode::Key), 2u);
  EXPECT_TRUE(page.OnKey(KeyAction::Down)) << "a focusable view was found: the sink does not hear Down";
  EXPECT_EQ(sink_.Count(WidgetEventCode::Key), 2u);
}

TEST_F(PageTest, ATimerOfTenTicksSendsOneTickASecondAndAppliedTwiceStillOne) {
  CPageContainer& page = Make<CPageContainer>(*pages_, 0, 0, 1024, 768);
  Wire(page);
  Attrs ticks;
  ticks.Byte(PageAttrTimerTicks, 10);
  page.ApplyAttributes(ticks.First());
  const TimerHandle first = page.Timer();
  page.ApplyAttributes(ticks.First());
  EXPECT_FALSE(TimerManagerGet().Active(first) && first != page.Timer()) << "the first timer was not left running";
  for (int tick = 0; tick < 30; ++tick) TimerManagerGet().Tick();
  // 30 manager ticks at 10 a piece give 3 events; a second timer left running by the repeated
  // attributes would have made it 6.
  EXPECT_EQ(sink_.Count(WidgetEventCode::Tick), 3u);
  // The handle is copied before the removal, because the page's view holds the page and the page
  // must not be read afterwards.
  const TimerHandle handle = page.Timer();
  pages_->RemoveChild(*page.GetView());
  EXPECT_FALSE(TimerManagerGet().Active(handle));
}

TEST_F(PageTest, ASlideInEndsAtTheHomeRememberedAtTheFirstSlide) {
  CPageContainer& page = Make<CPageContainer>(*pages_, 40, 30, 600, 400);
  page.PageContainerSlideIn();
  EXPECT_FALSE(SlideIdle());
  // The slide is checked part way, at 200 ms, where the page is still to the right of its home,
  // and again at 420 ms, where it has arrived.
  Animate(200);
  EXPECT_GT(page.GetView()->GetLeft(), 40);
  Animate(220);
  EXPECT_EQ(page.GetView()->GetLeft(), 40);
  EXPECT_TRUE(SlideIdle());

  // The page is moved away before the second slide. Ending at 40 again shows that the home is not
  // taken anew from where the page stands.
  page.GetView()->SetLeft(300);
  page.PageContainerSlideIn();
  Animate(420);
  EXPECT_EQ(page.GetView()->GetLeft(), 40);
  EXPECT_EQ(page.GetView()->GetTop(), 30);
}

TEST_F(PageTest, AFadeOutLeavesThePageWhereItIsThenHidesItOpaque) {
  CPageContainer& page = Make<CPageContainer>(*pages_, 40, 30, 600, 400);
  // With this flag set, the same PageContainerSlideIn call fades the page out and leaves its
  // position alone.
  page.SetFadeOut(true);
  page.PageContainerSlideIn();
  Animate(200);
  EXPECT_EQ(page.GetView()->GetLeft(), 40);
  EXPECT_LT(page.GetView()->GetAlpha(), 255);
  Animate(220);
  EXPECT_FALSE(page.GetView()->GetVisible());
  // The alpha is back at 255 once the page is hidden, so it would not come up transparent when
  // shown again, and the flag is cleared, so it serves one call.
  EXPECT_EQ(page.GetView()->GetAlpha(), 255);
  EXPECT_FALSE(page.FadeOut());
}

TEST_F(PageTest, APageThatGoesInMidSlideLeavesTheRefreshFree) {
  CPageContainer& page = Make<CPageContainer>(*pages_, 0, 0, 600, 400);
  page.PageContainerSlideIn();
  Animate(100);
  ASSERT_FALSE(SlideIdle());
  pages_->RemoveChild(*page.GetView());
  EXPECT_TRUE(SlideIdle());
  // Runs the clock to 500 ms, past the slide's 420, so that an animation still holding the removed
  // page would act on it here.
  Animate(400);
}

TEST_F(PageTest, TheAdvancedPageSendsLeftAndRightToItsTabStripAndReportsTheFocusedItem) {
  COrbaSetupPageContainer& setup = Make<COrbaSetupPageContainer>(*pages_, 0, 0, 1024, 768);
  Wire(setup);
  CHorizontalListContainer& tabs = Make<CHorizontalListContainer>(*setup.GetChildView(), 0, 0, 600, 40);
  CWidgetBase& tabA = Item(*tabs.GetChildView(), 0, 0, 100, 40);
  CWidgetBase& tabB = Item(*tabs.GetChildView(), 0, 0, 100, 40);
  CPageContainer& form = Make<CPageContainer>(*setup.GetChildView(), 0, 50, 1024, 700);
  CWidgetBase& row = Item(*form.GetChildView(), 0, 0, 500, 30);
  Wire(row);
  // The strip gets the focus once before the row does, so that it has tabA to go on from: Right in
  // the form then reaches tabB.
  Focus(tabA);
  Focus(row);
  ASSERT_FALSE(sink_.events.empty());
  // The event names the focused row, not the setup page, although both are wired to the same sink.
  EXPECT_EQ(sink_.events.back().event.code, WidgetEventCode::FocusItem);
  EXPECT_EQ(sink_.events.back().item, row.GetItemId());
  Key(KeyAction::Right);
  EXPECT_EQ(Focused(), tabB.GetView()) << "Right deep inside a form page switches the tab";
  Focus(row);
  Key(KeyAction::Up);
  EXPECT_EQ(Focused(), row.GetView()) << "the setup page handles no Up";
}

}  // namespace
