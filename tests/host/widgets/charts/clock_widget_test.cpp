// The clock: what it shows before and after its first tick, its activation by key, pointer and button, the hover
// that goes on to its parent, its look, and the timer that it gives back when it goes.
#include "widgets/charts/clock_widget.h"

#include "gui/time/timer_manager.h"
#include "tests/host/widgets/charts/charts_fixture.h"
#include "tests/support/host_machine.h"
#include "widgets/base/widget_attributes.h"

namespace {

using charts_fixture::Attrs;
using charts_fixture::ChartTest;

constexpr uint32_t kActivated = 9;
constexpr uint32_t kHoverColor = 0xFF1CECFE;

// Counts the pointer's visits that reach the clock's parent view.
class HoverLog final : public CControl {
 public:
  void OnHover(const PointerAt&) override { ++hovers; }
  void OnLeave(const PointerAt&) override { ++leaves; }
  int hovers = 0;
  int leaves = 0;
};

class ClockTest : public ChartTest {
 protected:
  CClockWidget& Clock() {
    return Make<CClockWidget>(Attrs()
                                  .I32(WidgetAttrLeft, 40)
                                  .I32(WidgetAttrTop, 40)
                                  .U32(WidgetAttrWidth, 180)
                                  .U32(WidgetAttrHeight, 60)
                                  .U32(WidgetAttrTextColorHover, kHoverColor));
  }
  // 100 ms on the clock, and the timers that fall due.
  void Tick() {
    Frame(TimerManager::kTickMs);
    GuiAppGet().RunTimers();
  }
  static std::u16string Shown(const CTextLabel& label) { return std::u16string(label.Text()); }
};

TEST_F(ClockTest, ShowsTheSampleDateUntilItsFirstTickAndThenTheClockMonthFirst) {
  CClockWidget& clock = Clock();
  EXPECT_EQ(Shown(clock.DateLabel()), u"20130101");
  EXPECT_EQ(Shown(clock.TimeLabel()), u"09:30");
  EXPECT_EQ(Shown(clock.WeekdayLabel()), u"Friday");  // the machine's 14 March 2025
  Tick();
  EXPECT_EQ(Shown(clock.DateLabel()), u"03/14/2025");

  const Time sunday{.year = 2026, .month = 12, .day = 27, .hour = 23, .minute = 5};
  ASSERT_EQ(gRuntime->SetTime(&sunday), EFI_SUCCESS);
  Tick();
  EXPECT_EQ(Shown(clock.DateLabel()), u"12/27/2026");
  EXPECT_EQ(Shown(clock.TimeLabel()), u"23:05");
  EXPECT_EQ(Shown(clock.WeekdayLabel()), u"Sunday");
}

TEST_F(ClockTest, EnterAClickAndTheButtonActivateItAndOtherKeysAreNotTaken) {
  CClockWidget& clock = Clock();
  CView& view = *clock.GetView();
  EXPECT_TRUE(view.OnKey(KeyAction::Enter));
  EXPECT_FALSE(view.OnKey(KeyAction::Space));
  EXPECT_FALSE(view.OnKey(KeyAction::Plus));
  Click(45, 45);
  const CView& button = *clock.Button().GetView();
  Click(button.GetAbsoluteX() + 5, button.GetAbsoluteY() + 5);
  EXPECT_EQ(Codes(), (std::vector<uint32_t>{kActivated, kActivated, kActivated}));
  ASSERT_TRUE(std::holds_alternative<std::monostate>(events_.events[0].value));

  // Greyed, it takes no click; not editable, nothing activates it.
  events_.events.clear();
  clock.SetState(ItemState::Disabled);
  Click(45, 45);
  clock.SetState(ItemState::Normal);
  clock.SetEditable(false, &item_);
  view.OnKey(KeyAction::Enter);
  EXPECT_TRUE(events_.events.empty());
}

TEST_F(ClockTest, AHoverReachesTheClockAndThenItsParentAndColoursTheLabels) {
  Ref<HoverLog> log = MakeRef<HoverLog>();
  CView& parent = CView::Create(*container_);
  parent.SetWidth(400);
  parent.SetHeight(200);
  parent.SetControl(log);
  CClockWidget& clock = Make<CClockWidget>(
      Attrs().U32(WidgetAttrWidth, 180).U32(WidgetAttrHeight, 60).U32(WidgetAttrTextColorHover, kHoverColor), &parent);
  clock.GetView()->OnHover({});
  clock.GetView()->OnHover({});  // still over it
  EXPECT_EQ(log->hovers, 1);
  EXPECT_EQ(clock.TimeLabel().GetView()->GetTextColor(), kHoverColor);
  clock.GetView()->OnLeave({});
  EXPECT_EQ(log->leaves, 1);
  EXPECT_EQ(clock.TimeLabel().GetView()->GetTextColor(), CWidgetBase::kDefaultTextColor);
}

TEST_F(ClockTest, GivesItsTimerBackWhenItGoes) {
  CClockWidget& clock = Clock();
  const TimerHandle timer = clock.Timer();
  ASSERT_NE(timer, kNoTimer);
  EXPECT_TRUE(TimerManagerGet().Active(timer));
  container_->RemoveChild(*clock.GetView());
  EXPECT_FALSE(TimerManagerGet().Active(timer));
  Tick();  // nothing calls a clock that has gone
}

}  // namespace
