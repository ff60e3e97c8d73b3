// The option list and the drop-down by keys and pointer: rows in step with the options, a highlight that scrolls
// into view, '+' and '-' that wrap and report at once, Escape, marker and coloured entries, and a drop-down that opens
// below or, near the bottom, above itself and pauses the timed refresh while it is open.
#include "widgets/editors/option_list_widget.h"

#include <gtest/gtest.h>

#include "tests/host/widgets/editors/editor_fixture.h"
#include "widgets/base/widget_attributes.h"
#include "widgets/containers/page_container.h"
#include "widgets/editors/drop_down_widget.h"
#include "widgets/text/value_format.h"

namespace {

using editor_fixture::EditorTest;

// Used for the view and for the width attribute, so the two agree.
constexpr int32_t kListWidth = 300;
// Hidden from the rows like any marker, but it leaves the drop-down in its normal display.
constexpr StringView kNormalMarker = u"[:N 00 B....]";

// Takes the texts by value and moves them into the list, so callers can pass temporaries such as
// the result of Numbered.
std::unique_ptr<NodeData> Options(std::vector<String> texts, String title = {}) {
  auto list = std::make_unique<OptionListData>();
  for (String& text : texts) list->options.push_back({.text = std::move(text), .hasText = true});
  list->title = std::move(title);
  return list;
}

// Counting starts at 0, so the number in a text is also the index of its option.
std::vector<String> Numbered(size_t count) {
  std::vector<String> texts;
  for (size_t i = 0; i < count; ++i) texts.push_back(u"Option " + ValueUintToDecimal(i));
  return texts;
}

// The question's value as two bytes, low byte first: 2 becomes {2, 0}.
std::vector<uint8_t> Index(uint16_t index) { return {static_cast<uint8_t>(index), static_cast<uint8_t>(index >> 8)}; }

// Builds the editors with their options and their selected index already set, so a test begins
// with the keys. Both helpers return a reference and keep no Ref of their own.
class OptionListTest : public EditorTest {
 protected:
  COptionListWidget& List(std::vector<String> texts, uint16_t selected = 0) {
    Ref<COptionListWidget> list = MakeRef<COptionListWidget>(*parent_);
    list->GetView()->SetPosition(100, 100);
    list->GetView()->SetWidth(kListWidth);
    return Show(list, value_format::kOptionIndex, node_data::kOptionList, Options(std::move(texts)), Index(selected));
  }
  // With no other view given the box lies directly on the parent. The test near the page's foot
  // passes a row view, and top then counts from that row.
  CDropDownWidget& DropDown(std::vector<String> texts, uint16_t selected = 0, CView* under = nullptr,
                            int32_t top = 100) {
    Ref<CDropDownWidget> box = MakeRef<CDropDownWidget>(under ? *under : *parent_);
    box->GetView()->SetPosition(100, top);
    box->GetView()->SetWidth(kListWidth);
    box->GetView()->SetHeight(30);
    constexpr int32_t kButtonSide = 20;
    // The button gets its size before the attributes are applied, so it has one when the box lays
    // itself out.
    box->Button().GetView()->SetWidth(kButtonSide);
    box->Button().GetView()->SetHeight(kButtonSide);
    // The list starts as a null pointer; the append creates it, which is why it can be
    // dereferenced on the next line.
    NodeAttrAppend(attributes_, WidgetAttrWidth, LittleEndianOf(kListWidth));
    box->ApplyAttributes(*attributes_);
    return Show(box, value_format::kOptionIndex, node_data::kOptionList, Options(std::move(texts)), Index(selected));
  }
  // Attribute data is four bytes with the lowest first: 300 is 0x012C and becomes {0x2C, 0x01, 0,
  // 0}.
  static std::vector<uint8_t> LittleEndianOf(uint32_t value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24)};
  }
  // The label's height stands for the row's, and the list's expected height is summed from it.
  static int32_t RowHeight(const COptionListWidget& list, size_t row) {
    return list.Row(row)->Label().GetView()->GetHeight();
  }

  std::unique_ptr<NodeAttr> attributes_;
};

TEST_F(OptionListTest, FifteenOptionsShowTenRowsAndTheHighlightScrollsIntoView) {
  COptionListWidget& list = List(Numbered(15));
  ASSERT_EQ(list.RowCount(), 15u);
  EXPECT_EQ(list.VisibleRows(), 10);
  int32_t tenRows = 0;
  for (size_t i = 0; i < 10; ++i) tenRows += RowHeight(list, i);
  // Without this guard, rows of height 0 would let the height check below pass without proving
  // anything.
  ASSERT_GT(tenRows, 0);
  EXPECT_EQ(list.GetView()->GetHeight(), tenRows + COptionListWidget::kFrameExtra);

  // Kept to show that Home later brings the list view back to exactly where it started.
  const int32_t top = list.ListView()->GetTop();
  // Ten steps down from row 0 reach row 10, the first one past the ten visible rows, so the list
  // has to scroll.
  for (int i = 0; i < 10; ++i) Press(ScanCode::Down);
  // The scroll runs over kAlignDurationMs. The 20 ms on top let it finish before positions are
  // read; read earlier, they would be those of a row still moving.
  Frame(COptionListWidget::kAlignDurationMs + 20);
  EXPECT_EQ(list.Highlighted(), 10);
  // The eleventh row's foot now lies on the foot of the visible area.
  EXPECT_LT(list.ListView()->GetTop(), top);
  const CView& row = *list.Row(10)->Label().GetView();
  // The list view itself moves when scrolling, so the fixed visible area is taken two levels above
  // it.
  const CView& area = *list.ListView()->GetParent()->GetParent();
  EXPECT_LE(row.GetAbsoluteY() + row.GetHeight(), area.GetAbsoluteY() + area.GetHeight());

  Press(ScanCode::Home);
  Frame(COptionListWidget::kAlignDurationMs + 20);
  EXPECT_EQ(list.Highlighted(), 0);
  EXPECT_EQ(list.ListView()->GetTop(), top);
  Press(ScanCode::End);
  EXPECT_EQ(list.Highlighted(), 14);
  // Down stops at the last row, whereas '+' wraps.
  Press(ScanCode::Down);
  EXPECT_EQ(list.Highlighted(), 14);
  // Nothing of the list's own keys reaches the ancestors.
  EXPECT_TRUE(keyLog_->keys.empty());
}

TEST_F(OptionListTest, EnterReportsTheHighlightedRowByItsPosition) {
  // Two options of the same text are told apart by their place.
  List({u"Same", u"Same", u"Other"});
  // Moves to the second "Same"; a search by text would report row 0.
  Press(ScanCode::Down);
  Enter();
  EXPECT_EQ(edits_.chosenRows, std::vector<size_t>{1});
}

TEST_F(OptionListTest, PlusAndMinusWrapAndReportAtOnce) {
  COptionListWidget& list = List(Numbered(4));
  // From row 0 the minus goes to the last row, 3. The two pluses then wrap to 0 and go on to 1,
  // which gives the reports 3, 0, 1 without Enter.
  Type(u"-");
  EXPECT_EQ(list.Selected(), 3);
  Type(u"+");
  Type(u"+");
  EXPECT_EQ(edits_.chosenRows, (std::vector<size_t>{3, 0, 1}));
  // The list can still be used afterwards: '+' leaves the view as enabled as it was.
  EXPECT_TRUE(list.GetView()->GetEnabled());
  // The highlight has followed the selection to row 1, so Enter reports 1 once more.
  Enter();
  EXPECT_EQ(edits_.chosenRows.back(), 1u);
}

TEST_F(OptionListTest, EscapeReportsLeavingAndTheHighlightReturnsToTheSelection) {
  COptionListWidget& list = List(Numbered(5), 2);
  // Down moves only the highlight, to 3; the selection stays at 2 until something is chosen.
  Press(ScanCode::Down);
  EXPECT_EQ(list.Highlighted(), 3);
  Press(ScanCode::Escape);
  // Escape gives one leave report and no chosen row, so the owner can tell it from a choice.
  EXPECT_EQ(edits_.Count(option_list_event::kLeft), 1u);
  EXPECT_EQ(list.Selected(), 2);
  EXPECT_EQ(list.Highlighted(), 2);
  EXPECT_TRUE(edits_.chosenRows.empty());
}

TEST_F(OptionListTest, AMarkerEntryIsNoRow) {
  COptionListWidget& list = List({u"Off", u"On", String(kNormalMarker)});
  EXPECT_EQ(list.RowCount(), 2u);
  // The second Down has nowhere to go, because the rows end at index 1.
  Press(ScanCode::Down);
  Press(ScanCode::Down);
  EXPECT_EQ(list.Highlighted(), 1);
  // The plus counts from the highlighted row 1, not from the selected row 0, and with two rows it
  // wraps to 0. Were the marker a row, it would report 2.
  Type(u"+");
  EXPECT_EQ(edits_.chosenRows, std::vector<size_t>{0});
}

TEST_F(OptionListTest, AShorterListKeepsNoOldRows) {
  // Row 5 is selected and will not exist in the shorter list.
  COptionListWidget& list = List(Numbered(6), 5);
  list.SetData(Options({u"A", u"B"}));
  EXPECT_EQ(list.RowCount(), 2u);
  // The views are counted too: a row dropped from the list but left in the view tree would still
  // be drawn.
  EXPECT_EQ(list.ListView()->Children().size(), 2u);
  EXPECT_EQ(list.Row(1)->DisplayText(), u"B");
  // The keys stay among the rows there are.
  Press(ScanCode::End);
  // End has gone to row 1 of the new list, not to the former last row 5.
  Enter();
  EXPECT_EQ(edits_.chosenRows, std::vector<size_t>{1});
}

TEST_F(OptionListTest, ColouredEntriesShowTheirCountedTextInTheirColours) {
  COptionListWidget& list =
      List({u"[:C 03 FF00FF00 FF202020 Yes please", u"[:C 00 FF00FF00 FF202020 Hidden", u"Plain"});
  EXPECT_EQ(list.Row(0)->DisplayText(), u"Yes");
  EXPECT_EQ(list.Row(0)->Label().GetView()->GetTextColor(), 0xFF00FF00u);
  EXPECT_EQ(list.Row(1)->DisplayText(), u"");
  // A count of 00 shows nothing, and the entry's colour is not applied to the row either.
  EXPECT_NE(list.Row(1)->Label().GetView()->GetTextColor(), 0xFF00FF00u);
  EXPECT_EQ(list.Row(2)->DisplayText(), u"Plain");
}

TEST_F(OptionListTest, AClickOnARowChoosesIt) {
  COptionListWidget& list = List(Numbered(3));
  const CView& row = *list.Row(2)->GetView();
  // The point lies 20 in from the row's left edge and at half its height, in absolute coordinates
  // as the pointer reports them.
  Click(row.GetAbsoluteX() + 20, row.GetAbsoluteY() + row.GetHeight() / 2);
  EXPECT_EQ(edits_.chosenRows, std::vector<size_t>{2});
}

class DropDownTest : public OptionListTest {};

TEST_F(DropDownTest, EnterOpensDownChoosesAndTheListClosesAgain) {
  CDropDownWidget& box = DropDown(Numbered(5), 1);
  EXPECT_EQ(box.DisplayText(), u"Option 1");
  // SlideIdle is true while nothing holds back the timed refresh. It must turn false on opening
  // and true again on closing, or the refresh would stay paused.
  EXPECT_TRUE(SlideIdle());
  Enter();
  ASSERT_TRUE(box.IsOpen());
  EXPECT_FALSE(SlideIdle());
  EXPECT_TRUE(box.List().GetView()->GetVisible());
  // Below the widget.
  EXPECT_GT(box.List().GetView()->GetTop(), 0);
  // The list opens with the highlight on the selected row 1, so one Down and Enter choose row 2.
  Press(ScanCode::Down);
  Enter();
  EXPECT_FALSE(box.IsOpen());
  EXPECT_TRUE(SlideIdle());
  EXPECT_FALSE(box.List().GetView()->GetVisible());
  EXPECT_EQ(edits_.chosenRows, std::vector<size_t>{2});
}

TEST_F(DropDownTest, LeftRightEscapeAndTheLossOfFocusCloseWithoutAChoice) {
  CDropDownWidget& box = DropDown(Numbered(3));
  // Each pass opens the same box again, which also shows that closing by one key leaves it usable
  // for the next.
  for (const ScanCode key : {ScanCode::Left, ScanCode::Right, ScanCode::Escape}) {
    Enter();
    ASSERT_TRUE(box.IsOpen());
    Press(key);
    EXPECT_FALSE(box.IsOpen());
  }
  Enter();
  // Taking the focus away has to close the list as well, because its keys would no longer arrive.
  Focus().Unset(*box.GetView());
  EXPECT_FALSE(box.IsOpen());
  EXPECT_TRUE(SlideIdle());
  EXPECT_TRUE(edits_.chosenRows.empty());
}

TEST_F(DropDownTest, PlusAndMinusChooseWithoutOpening) {
  CDropDownWidget& box = DropDown(Numbered(3), 0);
  // From row 0 the minus wraps to row 2 and reports it while the list stays closed.
  Type(u"-");
  EXPECT_FALSE(box.IsOpen());
  EXPECT_EQ(edits_.chosenRows, std::vector<size_t>{2});
}

TEST_F(DropDownTest, NearTheFootOfItsPageTheListOpensAbove) {
  // The room is that of the page around the widget's row.
  CView& row = CView::Create(*parent_);
  row.SetControl(MakeRef<CPlainControl>());
  // A row 40 high at 700 leaves little room below it for a list of ten visible rows.
  row.SetPosition(0, 700);
  row.SetWidth(kScreenWidth);
  row.SetHeight(40);
  CDropDownWidget& low = DropDown(Numbered(15), 0, &row, 0);
  Enter();
  ASSERT_TRUE(low.IsOpen());
  const CView& list = *low.List().GetView();
  // The list's top is counted from the box: negative means above it, positive below.
  EXPECT_LT(list.GetTop(), 0);
  // The list's foot may touch the box's upper edge but not cover the box.
  EXPECT_LE(list.GetAbsoluteY() + list.GetHeight(), low.GetView()->GetAbsoluteY());
  Press(ScanCode::Escape);

  CDropDownWidget& high = DropDown(Numbered(15), 0, &row, 0);
  // The same row, but the box now stands 600 above it, at 700 - 600 = 100 on the page. The list
  // opens downwards, so the room is measured at the box's own place and not at its row's.
  high.GetView()->SetTop(-600);
  Enter();
  EXPECT_GT(high.List().GetView()->GetTop(), 0);
}

TEST_F(DropDownTest, AMarkerInSpecialModeShowsItsTextInItsColourWithoutFrameOrButton) {
  CDropDownWidget& box = DropDown({u"Off", u"On", u"[:S 05 R....]Locked by the board"}, 0);
  // The special mode replaces the whole display: the first 5 characters of the marker's text
  // appear instead of the selected "Off".
  EXPECT_TRUE(box.MarkerDisplay());
  EXPECT_EQ(box.DisplayText(), u"Locke");
  EXPECT_EQ(box.ValueLabel().GetView()->GetTextColor(), 0xFFFF0037u);
  EXPECT_FALSE(box.GetView()->GetFrameShadow());
  EXPECT_FALSE(box.GetView()->GetFrameStroke());
  EXPECT_FALSE(box.Button().GetView()->GetVisible());

  // A marker in normal mode brings the normal display back.
  box.SetData(Options({u"Off", u"On", String(kNormalMarker)}));
  // The index is set again after the new options, and the text shown is then that of option 1.
  box.SetValueText(Index(1));
  EXPECT_FALSE(box.MarkerDisplay());
  EXPECT_EQ(box.DisplayText(), u"On");
  EXPECT_TRUE(box.GetView()->GetFrameStroke());
  EXPECT_TRUE(box.Button().GetView()->GetVisible());
}

TEST_F(DropDownTest, AnIndexBeyondTheOptionsKeepsTheDisplay) {
  CDropDownWidget& box = DropDown(Numbered(3), 1);
  // Index 7 has no option among three. The display keeps its last valid text and does not go
  // blank.
  box.SetValueText(Index(7));
  EXPECT_EQ(box.DisplayText(), u"Option 1");
  // Both bytes set make 65535, the largest index the two bytes can hold.
  box.SetValueText(std::vector<uint8_t>{0xFF, 0xFF});
  EXPECT_EQ(box.DisplayText(), u"Option 1");
}

TEST_F(DropDownTest, AClickOpensTheListAndAClickElsewhereClosesIt) {
  CDropDownWidget& box = DropDown(Numbered(3));
  const CView& view = *box.GetView();
  Click(view.GetAbsoluteX() + 20, view.GetAbsoluteY() + 10);
  ASSERT_TRUE(box.IsOpen());
  // Well outside the box, which spans 100 to 400 across and 100 to 130 down.
  Click(900, 600);
  EXPECT_FALSE(box.IsOpen());

  // The button opens and closes it too; a click on a row chooses.
  const CView& button = *box.Button().GetView();
  const int32_t buttonX = button.GetAbsoluteX() + button.GetWidth() / 2;
  const int32_t buttonY = button.GetAbsoluteY() + button.GetHeight() / 2;
  Click(buttonX, buttonY);
  ASSERT_TRUE(box.IsOpen());
  const CView& row = *box.List().Row(2)->GetView();
  // The row's position is read only after the list has opened, when it has its final place.
  Click(row.GetAbsoluteX() + 20, row.GetAbsoluteY() + row.GetHeight() / 2);
  EXPECT_FALSE(box.IsOpen());
  EXPECT_EQ(edits_.chosenRows, std::vector<size_t>{2});
}

TEST_F(DropDownTest, ADropDownThatGoesWhileOpenLeavesTheRefreshRunning) {
  CDropDownWidget& box = DropDown(Numbered(3));
  Enter();
  ASSERT_FALSE(SlideIdle());
  // The box is taken out of the tree while its list is open, so no key or click ever closes it.
  // Its end alone has to release the refresh, and box is not used from here on.
  parent_->RemoveChild(*box.GetView());
  EXPECT_TRUE(SlideIdle());
}

}  // namespace

TEST_F(DropDownTest, TheValueTextSitsInTheMiddleOfTheBox) {
  CDropDownWidget& box = DropDown(Numbered(3), 2);
  const CView& label = *box.ValueLabel().GetView();
  const CView& view = *box.GetView();
  // In the box's own coordinates; the label lies in the inner view, which starts below the box's top margin.
  const int32_t labelTop = label.GetAbsoluteY() - view.GetAbsoluteY();
  // Twice the label's middle, compared with the box's full height, which is twice the box's
  // middle. Doubling avoids halves: in a box 30 high, a label 17 high gives 29 from top 6 and 31
  // from top 7, both within the allowed 1.
  const int32_t labelMiddle2 = 2 * labelTop + label.GetHeight();
  EXPECT_NEAR(labelMiddle2, view.GetHeight(), 1) << "label from " << labelTop << ", " << label.GetHeight() << " high";
}
