// The date and time widgets by keys and pointer: the picker opens on Enter with the value's fields, the arrows step
// and move, "Set" reports the picked value and "Cancel", Escape or a release elsewhere close it, each way telling the
// page that the picker closed.
#include "widgets/editors/date_time_widget.h"

#include <gtest/gtest.h>

#include <cstring>

#include "gui/nodes/default_styles.h"
#include "gui/time/update_queue.h"
#include "tests/host/widgets/editors/editor_fixture.h"
#include "widgets/editors/date_widget.h"
#include "widgets/editors/time_widget.h"

namespace {

using editor_fixture::EditorTest;

// Copies the whole record byte for byte, because Show hands each widget its value as a span of
// bytes.
std::vector<uint8_t> TimeBytes(const Time& time) {
  std::vector<uint8_t> bytes(sizeof(Time));
  std::memcpy(bytes.data(), &time, sizeof(Time));
  return bytes;
}

// Builds a date with noon in its hour; the fields not set here stay zero. The nonzero hour lets a
// test see whether the date picker leaves the clock part of the record alone.
Time Date(uint16_t year, uint8_t month, uint8_t day) {
  Time time{};
  time.year = year;
  time.month = month;
  time.day = day;
  time.hour = 12;
  return time;
}

class DateTimeTest : public EditorTest {
 protected:
  // Sets up a widget of either kind with a fixed frame and gives it the focus through Show, so a
  // test can start with Enter. Widget and kind have to match, as in DateBox and TimeBox. There is
  // no data record: the type is None and the pointer null.
  template <typename Widget>
  Widget& Picker(const Time& value, ValueFormatKind kind) {
    Ref<Widget> widget = MakeRef<Widget>(*parent_);
    // The closed field covers x 100 to 400 and y 100 to 130; the test that clicks elsewhere relies
    // on this.
    widget->GetView()->SetPosition(100, 100);
    widget->GetView()->SetWidth(300);
    widget->GetView()->SetHeight(30);
    return Show(widget, kind, NodeDataType::None, nullptr, TimeBytes(value));
  }
  CDateWidget& DateBox(const Time& value) { return Picker<CDateWidget>(value, value_format::kDate); }
  CTimeWidget& TimeBox(const Time& value) { return Picker<CTimeWidget>(value, value_format::kTime); }
};

TEST_F(DateTimeTest, EnterOpensThePickerOnTheValuesFields) {
  CDateWidget& date = DateBox(Date(2024, 3, 7));
  // Month first.
  EXPECT_EQ(date.ValueTextShown(), u"03/07/2024");
  Enter();
  // An ASSERT, as the checks below read the fields of an open picker.
  ASSERT_TRUE(date.PickerOpen());
  // Opening reports exactly one event with a tick, the one that turns the refresh off.
  EXPECT_EQ(edits_.ticks, std::vector<uint64_t>{kTickRefreshOff});
  // The picker's fields run day, month, year, although the closed field shows the month first. Day
  // and month are padded with a space on each side, the year is not.
  EXPECT_EQ(date.FieldText(PickedTime::kFirst), u" 07 ");
  EXPECT_EQ(date.FieldText(PickedTime::kSecond), u" 03 ");
  EXPECT_EQ(date.FieldText(PickedTime::kThird), u"2024");
  EXPECT_EQ(Focus().FocusedView(), date.FieldView(PickedTime::kFirst));
  // The frame shadow marks the field that has the focus.
  EXPECT_TRUE(date.FieldView(PickedTime::kFirst)->GetFrameShadow());
  EXPECT_FALSE(date.FieldView(PickedTime::kSecond)->GetFrameShadow());
  EXPECT_TRUE(date.Panel()->GetVisible());
}

TEST_F(DateTimeTest, TheSetupsPickerStandsThreeNumbersToARowAndItsFieldGrowsToShowItWhole) {
  // The looks come from the default style table, not from Picker's fixed frame, so the heights
  // checked below are the style's own.
  const std::unique_ptr<NodeAttr> style =
      NodeAttrsFromStyle(StyleFindRun(DefaultStyleTable(), row_style::kDateValue), StyleScale{});
  Ref<CDateWidget> widget = MakeRef<CDateWidget>(*parent_);
  widget->ApplyAttributes(*style);
  CDateWidget& date = Show(widget, value_format::kDate, NodeDataType::None, nullptr, TimeBytes(Date(2024, 3, 7)));
  const CView& view = *date.GetView();
  EXPECT_GT(view.GetHeight(), 0) << "the closed field holds its value's line";
  Enter();
  // Runs the queued updates before any position is read, so that the checks measure the picker
  // after its layout.
  UpdateQueueRun(UpdateQueueGet());
  ASSERT_TRUE(date.PickerOpen());
  const CView& panel = *date.Panel();
  // Each step button stands over or under its own number; "Set" and "Cancel" share the last row.
  for (size_t field = 0; field < PickedTime::kFieldCount; ++field) {
    const CView& number = *date.FieldView(field);
    const CView& up = *date.StepButton(CDateTimeWidget::ButtonRole::Up, field).GetView();
    const CView& down = *date.StepButton(CDateTimeWidget::ButtonRole::Down, field).GetView();
    EXPECT_GT(up.GetHeight(), 0);
    EXPECT_EQ(up.GetLeft(), number.GetLeft());
    EXPECT_EQ(down.GetLeft(), number.GetLeft());
    // The same as bottom <= top for whole numbers: a button ending at 20 over a number starting at
    // 20 passes, one ending at 21 does not.
    EXPECT_LT(up.GetTop() + up.GetHeight(), number.GetTop() + 1);
    EXPECT_GE(down.GetTop(), number.GetTop() + number.GetHeight());
  }
  const CView& set = *date.SetButton().GetView();
  const CView& cancel = *date.CancelButton().GetView();
  EXPECT_EQ(set.GetTop(), cancel.GetTop());
  EXPECT_GT(cancel.GetLeft(), set.GetLeft());
  EXPECT_GT(set.GetWidth(), 0);
  EXPECT_LE(cancel.GetLeft() + cancel.GetWidth(), panel.GetWidth());
  // Nothing of the picker lies below the field's frame.
  EXPECT_GE(view.GetHeight(), set.GetTop() + set.GetHeight());
}

// From 03/07/2024, Up makes the day 8, Right and Down make the month 2, two Lefts go by the day to
// the year, and Up makes it 2025. The second Enter, pressed on a number field, acts as "Set".
TEST_F(DateTimeTest, TheArrowsStepAndMoveAndEnterSetsThePickedValue) {
  CDateWidget& date = DateBox(Date(2024, 3, 7));
  Enter();
  Press(ScanCode::Up);
  EXPECT_EQ(date.FieldText(PickedTime::kFirst), u" 08 ");
  Press(ScanCode::Right);
  EXPECT_EQ(Focus().FocusedView(), date.FieldView(PickedTime::kSecond));
  Press(ScanCode::Down);
  // Left from the first field goes round to the third.
  Press(ScanCode::Left);
  Press(ScanCode::Left);
  EXPECT_EQ(Focus().FocusedView(), date.FieldView(PickedTime::kThird));
  Press(ScanCode::Up);
  Enter();
  EXPECT_FALSE(date.PickerOpen());
  ASSERT_EQ(edits_.times.size(), 1u);
  EXPECT_EQ(edits_.times[0].day, 8);
  EXPECT_EQ(edits_.times[0].month, 2);
  EXPECT_EQ(edits_.times[0].year, 2025);
  // The rest of the record is the value's.
  EXPECT_EQ(edits_.times[0].hour, 12);
  // The value first, then the close.
  EXPECT_EQ(edits_.codes, (std::vector<WidgetEventCode>{WidgetEventCode::Tick, WidgetEventCode::ValueChanged,
                                                        WidgetEventCode::Tick}));
  EXPECT_EQ(edits_.ticks.back(), kTickRefreshOn);
  // Closing gives the focus back to the widget's own view, so the next Enter can open the picker
  // again.
  EXPECT_EQ(Focus().FocusedView(), date.GetView());
}

// Stepping the month from 3 to 4 leaves day 31, which April lacks, so the reported day is cut to
// 30 and does not run over into 1 May.
TEST_F(DateTimeTest, No31AprilIsSet) {
  DateBox(Date(2024, 3, 31));
  Enter();
  Press(ScanCode::Right);
  Press(ScanCode::Up);
  Enter();
  ASSERT_EQ(edits_.times.size(), 1u);
  EXPECT_EQ(edits_.times[0].month, 4);
  EXPECT_EQ(edits_.times[0].day, 30);
}

TEST_F(DateTimeTest, EscapeClosesWithoutAValue) {
  CDateWidget& date = DateBox(Date(2024, 3, 7));
  Enter();
  // Moves the picked day to 8, so there is a change for Escape to drop.
  Press(ScanCode::Up);
  Press(ScanCode::Escape);
  EXPECT_FALSE(date.PickerOpen());
  EXPECT_TRUE(edits_.times.empty());
  // Escape reports no ValueChanged at all; this sets it apart from "Cancel", which sends one
  // without a value.
  EXPECT_EQ(edits_.emptyChanges, 0);
  EXPECT_EQ(edits_.ticks, (std::vector<uint64_t>{kTickRefreshOff, kTickRefreshOn}));
  // Closed, Escape is not the widget's.
  Press(ScanCode::Escape);
  // The log holds one Escape after two presses: the open picker took the first, and the closed
  // widget passed the second to its ancestors.
  EXPECT_EQ(keyLog_->keys, std::vector<KeyAction>{KeyAction::Escape});
}

TEST_F(DateTimeTest, CancelReportsAnEmptyChangeBeforeClosing) {
  CDateWidget& date = DateBox(Date(2024, 3, 7));
  Enter();
  // Activates the button directly, without key or pointer, so only the button's own action is
  // tested.
  date.CancelButton().OnActivate();
  EXPECT_FALSE(date.PickerOpen());
  // Counts a ValueChanged event that carries no value, which tells the page that the user backed
  // out.
  EXPECT_EQ(edits_.emptyChanges, 1);
  EXPECT_EQ(edits_.codes, (std::vector<WidgetEventCode>{WidgetEventCode::Tick, WidgetEventCode::ValueChanged,
                                                        WidgetEventCode::Tick}));
}

// The focus stays on the day while the year goes from 2024 to 2023 and the month from 3 to 4: a
// button acts on the field it was made for, not on the focused one.
TEST_F(DateTimeTest, TheStepButtonsStepTheirOwnField) {
  CDateWidget& date = DateBox(Date(2024, 3, 7));
  Enter();
  date.StepButton(CDateTimeWidget::ButtonRole::Down, PickedTime::kThird).OnActivate();
  date.StepButton(CDateTimeWidget::ButtonRole::Up, PickedTime::kSecond).OnActivate();
  EXPECT_EQ(date.FieldText(PickedTime::kThird), u"2023");
  EXPECT_EQ(date.FieldText(PickedTime::kSecond), u" 04 ");
  date.SetButton().OnActivate();
  ASSERT_EQ(edits_.times.size(), 1u);
  EXPECT_EQ(edits_.times[0].year, 2023);
}

TEST_F(DateTimeTest, TheArrowsMoveBetweenSetAndCancel) {
  CDateWidget& date = DateBox(Date(2024, 3, 7));
  Enter();
  Focus().SetFocus(*date.SetButton().GetView());
  ASSERT_EQ(Focus().FocusedView(), date.SetButton().GetView());
  // With two buttons in the ring, an arrow in either direction lands on the other one: Up from
  // "Set" goes round to "Cancel", and Right from there goes round to "Set".
  Press(ScanCode::Up);
  EXPECT_EQ(Focus().FocusedView(), date.CancelButton().GetView());
  Press(ScanCode::Right);
  EXPECT_EQ(Focus().FocusedView(), date.SetButton().GetView());
  // On a button, Up moves the focus and steps no number, so the day is still 7.
  EXPECT_EQ(date.FieldText(PickedTime::kFirst), u" 07 ");
}

TEST_F(DateTimeTest, AReleaseElsewhereClosesThePicker) {
  CDateWidget& date = DateBox(Date(2024, 3, 7));
  Enter();
  // A point well outside the field's frame, which starts at 100, 100 and is 300 wide.
  Click(900, 700);
  EXPECT_FALSE(date.PickerOpen());
  EXPECT_TRUE(edits_.times.empty());
  EXPECT_EQ(edits_.ticks.back(), kTickRefreshOn);
}

// Hour 0 stepped down gives 23, and second 59 stepped up gives 0. Left from the hours goes round
// to the seconds, as it does in the date picker.
TEST_F(DateTimeTest, TheTimePickerWrapsItsClockFields) {
  Time value{};
  value.second = 59;
  CTimeWidget& time = TimeBox(value);
  EXPECT_EQ(time.ValueTextShown(), u"00:00:59");
  Enter();
  Press(ScanCode::Down);
  EXPECT_EQ(time.FieldText(PickedTime::kFirst), u" 23 ");
  Press(ScanCode::Left);
  Press(ScanCode::Up);
  EXPECT_EQ(time.FieldText(PickedTime::kThird), u"00");
  Enter();
  ASSERT_EQ(edits_.times.size(), 1u);
  EXPECT_EQ(edits_.times[0].hour, 23);
  EXPECT_EQ(edits_.times[0].second, 0);
}

TEST_F(DateTimeTest, AGreyedWidgetDoesNotOpen) {
  CDateWidget& date = DateBox(Date(2024, 3, 7));
  // Set after Show, which puts the widget in the Normal state and focuses it; the widget is
  // therefore refused for its state, not for lack of focus.
  date.SetState(ItemState::Disabled);
  // Called directly to see the return value: false means that the key was not taken.
  EXPECT_FALSE(date.OnKey(KeyAction::Enter));
  EXPECT_FALSE(date.PickerOpen());
  EXPECT_TRUE(edits_.ticks.empty());
}

}  // namespace
