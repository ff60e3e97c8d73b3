// The group container's navigation, highlight and row notices, and the vertical and horizontal lists' keys, paging
// and scrolling, through the focus manager and the pointer.
#include <gtest/gtest.h>

#include "tests/host/widgets/containers/containers_fixture.h"
#include "widgets/base/widget_attributes.h"
#include "widgets/containers/container_codes.h"
#include "widgets/containers/group_container.h"
#include "widgets/containers/horizontal_list_container.h"
#include "widgets/containers/page_container.h"
#include "widgets/containers/vertical_list_container.h"

namespace {

using containers_fixture::Attrs;
using containers_fixture::ContainersTest;

// Builds a page holding a group, a vertical list or a strip of tabs, moves the focus by keys,
// pointer or notices, and reads back the focused view, the content's offset, the highlight colour
// and the sink's events. The fixtures make the page first, then the container in its child view,
// then the items in the container's child view. Offsets are 0 at the start and negative once
// scrolled. Arrow and wheel scrolling is given animation time before an offset is read; offsets
// after page keys are read at once.
constexpr uint32_t kFocusColor = 0xFF1CECFE;
constexpr uint32_t kHoverColor = 0xFF2B2C2D;

class GroupTest : public ContainersTest {
 protected:
  // A page with an item, a group of two items in flow mode `mode`, and another item.
  void Build(uint32_t mode) {
    page_ = &Make<CPageContainer>(*pages_, 0, 0, 1024, 768);
    before_ = &Item(*page_->GetChildView(), 0, 0, 50, 20);
    group_ = &Make<CGroupContainer>(*page_->GetChildView(), 0, 100, 400, 40);
    Wire(*group_);
    group_->ApplyAttributes(Attrs()
                                .U32(GroupAttrFlowMode, mode)
                                .U32(WidgetAttrBackColorFocused, kFocusColor)
                                .U32(WidgetAttrBackColorHover, kHoverColor)
                                .First());
    first_ = &Item(*group_->GetChildView(), 0, 0, 100, 30);
    second_ = &Item(*group_->GetChildView(), 0, 0, 100, 30);
    after_ = &Item(*page_->GetChildView(), 0, 300, 50, 20);
  }
  // Shows the group's state as a colour: kFocusColor with the focus inside, kHoverColor with only
  // the pointer over it, 0 with neither.
  uint32_t Highlight() const { return group_->Highlight()->GetBackColor(); }

  CPageContainer* page_ = nullptr;
  CGroupContainer* group_ = nullptr;
  CWidgetBase* before_ = nullptr;
  CWidgetBase* first_ = nullptr;
  CWidgetBase* second_ = nullptr;
  CWidgetBase* after_ = nullptr;
};

TEST_F(GroupTest, ModeZeroHandsLeftAndRightToItsPageAndModeOneKeepsThemAndTabInside) {
  struct Case {
    uint32_t mode;
    KeyAction key;
    bool staysInside;
  };
  for (const Case test : {Case{0, KeyAction::Right, false}, Case{0, KeyAction::Tab, false},
                          Case{1, KeyAction::Right, true}, Case{1, KeyAction::Tab, true}}) {
    SCOPED_TRACE(testing::Message() << "mode " << test.mode << " key " << static_cast<int>(test.key));
    Build(test.mode);
    // The second item is the group's last, so the next step either wraps to the first or has to
    // leave the group.
    Focus(*second_);
    Key(test.key);
    if (test.staysInside) {
      EXPECT_EQ(Focused(), first_->GetView()) << "wraps to the group's first widget";
    } else {
      EXPECT_NE(Focused(), first_->GetView());
    }
    // Build overwrites page_, so this turn's page has to leave the tree while page_ still names
    // it; otherwise the pages of all four cases would pile up under pages_.
    pages_->RemoveChild(*page_->GetView());
    GuiAppGet().ClearFocus();
  }
}

TEST_F(GroupTest, TheFlowPutsTheGroupsWidgetsSideBySide) {
  Build(0);
  EXPECT_EQ(first_->GetView()->GetLeft(), 0);
  EXPECT_EQ(second_->GetView()->GetLeft(), 100);
}

TEST_F(GroupTest, FocusLightsTheStripAndThePointerLeavingKeepsItWhileTheFocusStays) {
  Build(0);
  Focus(*first_);
  EXPECT_EQ(Highlight(), kFocusColor);
  EXPECT_TRUE(group_->HasFocusInside());
  // Entering the group sends one notice without a value; leaving it, further down, sends a second
  // one that carries a TickValue of 3.
  ASSERT_EQ(sink_.Count(WidgetEventCode::RowNotice), 1u);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(sink_.events.back().event.value));

  group_->OnNotify(WidgetNotifyCode::PointerIn);
  EXPECT_EQ(Highlight(), kFocusColor) << "hover over a focused group keeps the focus colour";
  group_->OnNotify(WidgetNotifyCode::PointerOut);
  EXPECT_EQ(Highlight(), kFocusColor);

  Focus(*after_);
  EXPECT_EQ(Highlight(), 0u);
  ASSERT_EQ(sink_.Count(WidgetEventCode::RowNotice), 2u);
  const auto* left = std::get_if<TickValue>(&sink_.events.back().event.value);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->value, 3u);

  group_->OnNotify(WidgetNotifyCode::PointerIn);
  EXPECT_EQ(Highlight(), kHoverColor);
  group_->OnNotify(WidgetNotifyCode::PointerOut);
  EXPECT_EQ(Highlight(), 0u);
}

TEST_F(GroupTest, AnAutomaticHeightFollowsTheRowsUpToTheFirstHiddenOne) {
  CPageContainer& page = Make<CPageContainer>(*pages_, 0, 0, 1024, 768);
  CGroupContainer& group = Make<CGroupContainer>(*page.GetChildView(), 0, 0, 200, 10);
  group.GetView()->SetAutoHeight(true);
  group.ApplyAttributes(Attrs().U32(GroupAttrFlowMode, 0).First());
  // Each item is as wide as the group, so the flow gives it a row of its own. The height counts
  // rows up to the hidden one: 30 at first, then 3 x 30 = 90 once it shows. The group was made 10
  // high, so neither value is left from its creation.
  Item(*group.GetChildView(), 0, 0, 200, 30);
  CWidgetBase& hidden = Item(*group.GetChildView(), 0, 0, 200, 30, ItemState::Hidden);
  Item(*group.GetChildView(), 0, 0, 200, 30);
  RunUpdates();
  EXPECT_EQ(group.InnerView().GetHeight(), 30);
  hidden.SetState(ItemState::Normal);
  group.GetChildView()->Relayout();
  RunUpdates();
  EXPECT_EQ(group.InnerView().GetHeight(), 90);
  EXPECT_EQ(group.Highlight()->GetHeight(), 90 - 6);
}

class ListTest : public ContainersTest {
 protected:
  // A 300 pixel list on a page with `count` rows of `rowHeight`; `disabled` rows are greyed.
  CVerticalListContainer& List(int count, int32_t rowHeight, std::vector<int> disabled = {}) {
    page_ = &Make<CPageContainer>(*pages_, 0, 0, 1024, 768);
    list_ = &Make<CVerticalListContainer>(*page_->GetChildView(), 100, 100, 400, kListHeight);
    list_->ApplyAttributes(Attrs().Byte(WidgetAttrEnabled, 1).First());
    rows_.clear();
    for (int i = 0; i < count; ++i) {
      const bool grey = std::find(disabled.begin(), disabled.end(), i) != disabled.end();
      rows_.push_back(
          &Item(*list_->GetChildView(), 0, 0, 400, rowHeight, grey ? ItemState::Disabled : ItemState::Normal));
    }
    // Settles the scroll range before a test scrolls, since the range follows the content's size
    // on an update.
    RunUpdates();
    return *list_;
  }
  // 0 shows the first row at the top; the lowest value is kListHeight minus the height of all
  // rows, so ten rows of 50 give 300 - 500 = -200.
  int32_t ContentTop() const { return list_->ListContent()->GetTop(); }
  int FocusedRow() const {
    for (size_t i = 0; i < rows_.size(); ++i)
      if (CPointerDispatcherGet().FocusManager()->FocusedView() == rows_[i]->GetView()) return static_cast<int>(i);
    return -1;
  }

  static constexpr int32_t kListHeight = 300;
  CPageContainer* page_ = nullptr;
  CVerticalListContainer* list_ = nullptr;
  std::vector<CWidgetBase*> rows_;
};

TEST_F(ListTest, TheIndicatorReachesTheScreenBesideTheRows) {
  RenderManager::Get().Stop();
  ASSERT_EQ(RenderManager::Get().Start(*root_), EFI_SUCCESS);
  List(9, 100);  // 900 pixels in 300: a thumb of 100 at the list's right edge
  // The thumb starts at 300 x 300 / 900 = 100 in the list, so it covers y 200 to 300 on the
  // screen.
  list_->ListContent()->SetTop(-300);
  Frame();
  const int32_t thumbX = 100 + 400 - WidgetScroller::kThumbRightInset + 1;
  // Samples the middle of the thumb at y 250, then the same column above it at y 120, then the
  // thumb's height again five columns to the left.
  EXPECT_EQ(Screen(thumbX, 100 + 100 + 50), 0xFFFFFFu) << "the thumb lies a third down";
  EXPECT_NE(Screen(thumbX, 100 + 20), 0xFFFFFFu);
  EXPECT_NE(Screen(thumbX - 5, 100 + 150), 0xFFFFFFu);
}

TEST_F(ListTest, TheIndicatorFollowsRowsThatMoveAfterItWasDrawn) {
  RenderManager::Get().Stop();
  ASSERT_EQ(RenderManager::Get().Start(*root_), EFI_SUCCESS);
  List(9, 100);
  // This frame must come before the rows move, so that a thumb already on the screen has to be
  // moved: from 0 to 100 in the list down to 200 to 300, with its old place painted over.
  Frame();
  const int32_t thumbX = 100 + 400 - WidgetScroller::kThumbRightInset + 1;
  ASSERT_EQ(Screen(thumbX, 100 + 50), 0xFFFFFFu) << "at the top the thumb covers the first third";
  list_->ListContent()->SetTop(-600);
  RunUpdates();
  Frame();
  EXPECT_EQ(Screen(thumbX, 100 + 250), 0xFFFFFFu) << "at the bottom the thumb covers the last third";
  EXPECT_NE(Screen(thumbX, 100 + 50), 0xFFFFFFu);
}

TEST_F(ListTest, DownSkipsGreyedRowsAndOnTheLastRowStaysThere) {
  List(5, 40, {1, 2});
  Focus(*rows_[0]);
  Key(KeyAction::Down);
  EXPECT_EQ(FocusedRow(), 3);
  Key(KeyAction::Down);
  Key(KeyAction::Down);
  EXPECT_EQ(FocusedRow(), 4) << "Down on the last row is End";
  Key(KeyAction::Up);
  Key(KeyAction::Up);
  EXPECT_EQ(FocusedRow(), 0);
  Key(KeyAction::Up);
  EXPECT_EQ(FocusedRow(), 0) << "Up on the first row is Home";
}

TEST_F(ListTest, DownPastTheBottomScrollsTheRowIntoViewFlush) {
  List(10, 50);
  // Row 5 ends at 6 x 50 = 300, just inside the list. Row 6 ends at 350, so the content moves by
  // the missing 50 and no further.
  Focus(*rows_[5]);
  Key(KeyAction::Down);
  Animate(200);
  EXPECT_EQ(FocusedRow(), 6);
  EXPECT_EQ(ContentTop(), kListHeight - 7 * 50) << "the row's bottom on the list's bottom";
}

TEST_F(ListTest, PageDownBringsTheCutRowToTheTopAndTheLastPageEndsFlush) {
  List(10, 70);  // 700 pixels of rows; 300 shown, the fifth row is cut by the bottom edge
  Focus(*rows_[0]);
  Key(KeyAction::PageDown);
  EXPECT_EQ(ContentTop(), -280) << "the fifth row, cut at 280, moves to the top";
  // From -280 the list shows 280 to 580 and cuts the row at 560 to 630. That row at the top would
  // need -560, past the limit of 300 - 700 = -400, so the limit wins.
  Key(KeyAction::PageDown);
  EXPECT_EQ(ContentTop(), kListHeight - 700) << "the last page stops with the rows' bottom on the list's bottom";
  Key(KeyAction::PageDown);
  EXPECT_EQ(ContentTop(), kListHeight - 700);
  EXPECT_GT(FocusedRow(), 4);
  // At -400 the top edge cuts the row at 350 to 420, whose bottom goes to the list's bottom: 300 -
  // 420 = -120. The next PageUp does the same for the row at 70 to 140, which would give 160, and
  // is held at 0.
  Key(KeyAction::PageUp);
  EXPECT_EQ(ContentTop(), kListHeight - 700 + 300 - 20) << "the row cut by the top edge ends at the bottom";
  Key(KeyAction::PageUp);
  EXPECT_EQ(ContentTop(), 0);
}

TEST_F(ListTest, PageDownToACutRowNeverMovesTheRowsPastTheirEnd) {
  List(1, 100);
  // Added after List ran its updates, so they have to run again for the range to include this row,
  // which spans 100 to 350.
  rows_.push_back(&Item(*list_->GetChildView(), 0, 0, 400, 250));
  RunUpdates();
  Focus(*rows_[0]);
  Key(KeyAction::PageDown);
  EXPECT_EQ(ContentTop(), kListHeight - 350) << "the cut row is 100 down, but only 50 are left below";
}

TEST_F(ListTest, PageDownOverARowTallerThanTheListStillMoves) {
  List(3, 400);
  Focus(*rows_[0]);
  Key(KeyAction::PageDown);
  EXPECT_EQ(ContentTop(), -kListHeight) << "the first row fills the list from its top: a whole page moves";
  // The loop leaves at the limit of -900, where a press no longer moves the rows and the check
  // inside would fail. The count of six ends it if the rows get stuck.
  for (int press = 0; press < 6 && ContentTop() != kListHeight - 1200; ++press) {
    const int32_t before = ContentTop();
    Key(KeyAction::PageDown);
    EXPECT_LT(ContentTop(), before) << "each press moves on";
  }
  EXPECT_EQ(ContentTop(), kListHeight - 1200);
}

TEST_F(ListTest, TheWheelAndADragScrollALongListAndStopFlush) {
  List(20, 50);
  Focus(*rows_[0]);
  // There are more steps than the 19 rows below the first, so the wheel is also turned at the
  // list's end, where focus and offset must hold.
  for (int i = 0; i < 25; ++i) {
    Pointer({.x = 200, .y = 200, .wheelDown = true});
    Animate(120);
  }
  EXPECT_EQ(FocusedRow(), 19);
  EXPECT_EQ(ContentTop(), kListHeight - 1000);

  Pointer({.x = 200, .y = 200, .left = true});
  Pointer({.x = 200, .y = 380, .left = true});
  // The pointer is far below the list, which ends at y 400, and the drag still goes on.
  Pointer({.x = 200, .y = 900, .left = true});
  EXPECT_EQ(ContentTop(), 0) << "dragged down, the rows stop at the top";
  // A jump of 800 up, then a state without the button, which is the release. Three seconds let the
  // fling run out; only the range is checked, not the resting place.
  Pointer({.x = 200, .y = 100, .left = true});
  Pointer({.x = 200, .y = 100});
  Animate(3000);
  EXPECT_LE(ContentTop(), 0);
  EXPECT_GE(ContentTop(), kListHeight - 1000) << "a fling ends within the range";
}

class TabsTest : public ContainersTest {
 protected:
  // Four tabs of 100 in a strip of 250 make 400 pixels of content, so the third and fourth need a
  // scroll to show whole.
  void Tabs(Attrs attrs) {
    page_ = &Make<CPageContainer>(*pages_, 0, 0, 1024, 768);
    outerItem_ = &Item(*page_->GetChildView(), 0, 0, 50, 20);
    strip_ = &Make<CHorizontalListContainer>(*page_->GetChildView(), 0, 100, 250, 40);
    strip_->ApplyAttributes(attrs.Byte(WidgetAttrEnabled, 1).First());
    for (int i = 0; i < 4; ++i) {
      CWidgetBase& tab = Item(*strip_->GetChildView(), 0, 0, 100, 40);
      Wire(tab);
      tabs_.push_back(&tab);
    }
  }
  CPageContainer* page_ = nullptr;
  CWidgetBase* outerItem_ = nullptr;
  CHorizontalListContainer* strip_ = nullptr;
  std::vector<CWidgetBase*> tabs_;
};

TEST_F(TabsTest, WithoutWrapLeftOnTheFirstTabLeavesTheStripAndRightOnTheLastDoesNothing) {
  // Byte returns an lvalue reference and Attrs holds its list in a unique_ptr, so the argument
  // cannot be copied and has to be moved.
  Tabs(std::move(Attrs().Byte(ListAttrNoWrap, 1)));
  Focus(*tabs_[3]);
  Key(KeyAction::Right);
  EXPECT_EQ(Focused(), tabs_[3]->GetView());
  Focus(*tabs_[0]);
  Key(KeyAction::Left);
  EXPECT_EQ(Focused(), outerItem_->GetView()) << "the page takes the Left that the strip passed on";
}

TEST_F(TabsTest, TheStripWrapsAndScrollsTheReachedTabIntoView) {
  Tabs(Attrs());
  Focus(*tabs_[0]);
  Key(KeyAction::Right);
  Key(KeyAction::Right);
  Animate(200);
  EXPECT_EQ(Focused(), tabs_[2]->GetView());
  EXPECT_EQ(strip_->ListContent()->GetLeft(), 250 - 300) << "the third tab's right edge on the strip's";
  // One step reaches the fourth tab and the next wraps to the first, which brings the offset back
  // to 0.
  Key(KeyAction::Right);
  Key(KeyAction::Right);
  Animate(200);
  EXPECT_EQ(Focused(), tabs_[0]->GetView());
  EXPECT_EQ(strip_->ListContent()->GetLeft(), 0);
}

TEST_F(TabsTest, ActivateOnMoveGivesTheReachedTabEnter) {
  // A tab that counts the keys it is given.
  class CountingTab final : public CWidgetBase {
   public:
    using CWidgetBase::CWidgetBase;
    bool OnKey(KeyAction action) override {
      if (action == KeyAction::Enter) ++enters;
      return CWidgetBase::OnKey(action);
    }
    int enters = 0;
  };
  page_ = &Make<CPageContainer>(*pages_, 0, 0, 1024, 768);
  strip_ = &Make<CHorizontalListContainer>(*page_->GetChildView(), 0, 100, 250, 40);
  strip_->ApplyAttributes(Attrs().Byte(ListAttrActivateOnMove, 1).First());
  CountingTab& first = Make<CountingTab>(*strip_->GetChildView(), 0, 0, 100, 40);
  CountingTab& second = Make<CountingTab>(*strip_->GetChildView(), 0, 0, 100, 40);
  for (CountingTab* tab : {&first, &second}) {
    tab->SetState(ItemState::Normal);
    tab->Refresh();
  }
  Focus(first);
  Key(KeyAction::Right);
  EXPECT_EQ(Focused(), second.GetView());
  // The test presses no Enter, so the count comes from the strip's move. The first tab ending at
  // exactly 1 shows that Focus alone gave it none.
  EXPECT_EQ(second.enters, 1);
  Key(KeyAction::Left);
  EXPECT_EQ(first.enters, 1);
}

TEST_F(ListTest, ShowFocusedBringsARowBelowOrAboveTheListIntoViewAtOnce) {
  List(10, 50);
  Focus(*rows_[8]);
  // No animation time passes: the notice sets the offset itself. Row 8 ends at 450, which gives
  // -150; row 1 begins at 50, above what is then shown, and goes to the top.
  list_->OnNotify(WidgetNotifyCode::ShowFocused);
  EXPECT_EQ(ContentTop(), kListHeight - 9 * 50);
  Focus(*rows_[1]);
  list_->OnNotify(WidgetNotifyCode::ShowFocused);
  EXPECT_EQ(ContentTop(), -50);
}

TEST_F(ListTest, ARemovedRowIsNeitherRememberedNorLaidOutAgain) {
  List(4, 50);
  Focus(*rows_[2]);
  CView* removed = rows_[2]->GetView();
  list_->ListContent()->RemoveChild(*removed);
  // The removed row held the focus, so the list has to drop it from its memory as well as its
  // layout. The keys below go to the list directly and must be taken with no remembered row to
  // start from.
  EXPECT_EQ(list_->FocusItem(), nullptr);
  EXPECT_EQ(list_->Layout().ItemCount(), 3u);
  EXPECT_TRUE(list_->OnKey(KeyAction::Down));
  EXPECT_TRUE(list_->OnKey(KeyAction::PageDown));
  EXPECT_EQ(rows_[3]->GetView()->GetTop(), 100) << "the rows below close up";
}

TEST_F(ListTest, ANewOrderBelowRelinksTheRowsOfTheListAround) {
  List(0, 50);
  std::vector<CGroupContainer*> groups;
  for (int i = 0; i < 3; ++i) groups.push_back(&Make<CGroupContainer>(*list_->GetChildView(), 0, 0, 400, 40));
  auto& layout = static_cast<ListLayout&>(*list_->ListContent()->GetLayoutObject());
  // Reorders the layout's items to 2, 0, 1. The list's children follow on the notice, which is
  // given to a group and has to take effect in the list above it.
  layout.MoveItem(2, 0);
  groups[1]->OnNotify(static_cast<WidgetNotifyCode>(kChildOrderChanged));
  const auto& rows = list_->ListContent()->Children();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].Get(), groups[2]->GetView());
  EXPECT_EQ(rows[1].Get(), groups[0]->GetView());
  EXPECT_EQ(groups[2]->GetView()->GetTop(), 0);
  EXPECT_EQ(groups[0]->GetView()->GetTop(), 40);
}

TEST_F(ListTest, TheRememberKeyMakesTheLastRowRememberedWhileTheFocusStays) {
  List(12, 50);
  Focus(*rows_[1]);
  EXPECT_TRUE(list_->OnKey(kKeyRememberLast));
  EXPECT_EQ(FocusedRow(), 1);
  // Each level remembers its own child: the list keeps the last row, and the page keeps the list,
  // not the row.
  EXPECT_EQ(list_->FocusItem(), rows_[11]->GetView());
  EXPECT_EQ(page_->GetView()->GetRememberedFocus(), list_->GetView());
}

}  // namespace
