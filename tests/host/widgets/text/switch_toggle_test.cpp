// The switch: its labels, which half of it asks for which value, and what a greyed or locked switch does; the toggle:
// its slide and grow changes on the virtual clock.
#include "gui/nodes/control_nodes.h"
#include "gui/time/clock.h"
#include "tests/host/widgets/text/text_fixture.h"
#include "widgets/text/switch_widget.h"
#include "widgets/text/toggle_widget.h"

namespace {

using text_fixture::Attrs;
using text_fixture::Heard;
using text_fixture::TextWidgetTest;

constexpr uint32_t kActivated = 9;
constexpr uint32_t kPointerEntered = 28;
constexpr uint32_t kPointerLeft = 29;
constexpr int32_t kSwitchWidth = 100;

class SwitchTest : public TextWidgetTest {
 protected:
  // Puts a new switch on the fixture's page for each call; switches made by one test share `item_`
  // and `sink_`. An empty `Attrs` must skip ApplyAttributes, because `List()` dereferences a head
  // pointer that is null until the first attribute is added.
  CSwitchWidget& Switch(const Attrs& attrs) {
    CSwitchWidget& widget = Make<CSwitchWidget>();
    if (!attrs.Empty()) widget.ApplyAttributes(attrs.List());
    // As the tree makes the switch of a question that can be changed.
    widget.SetEditable(true, &item_);
    return widget;
  }
  // Hands over a one-byte checkbox value, the form in which the switch gets its state: 0 reads as
  // off and 1 as on.
  static void Value(CSwitchWidget& widget, uint8_t on) {
    widget.SetValueFormat(value_format::kCheckbox);
    widget.SetValueText(std::vector<uint8_t>{on});
  }
};

// The label words depend on what reaches the widget first. Attributes before the value give "On"
// and "Off". An empty list applies none, so the value comes first and gives "ON" and "OFF". Label
// mode 2 gives "PWM" and "DC" with no value set at all.
TEST_F(SwitchTest, LabelsSayOnAndOffInTheWordsOfWhatCameFirst) {
  CSwitchWidget& styled = Switch(Attrs().U32(WidgetAttrWidth, kSwitchWidth));
  Value(styled, 1);
  EXPECT_EQ(styled.LeftLabel().Text(), u"On");
  EXPECT_EQ(styled.RightLabel().Text(), u"Off");

  CSwitchWidget& valued = Switch(Attrs());
  Value(valued, 0);
  EXPECT_EQ(valued.LeftLabel().Text(), u"ON");
  EXPECT_EQ(valued.RightLabel().Text(), u"OFF");

  CSwitchWidget& fan = Switch(Attrs().Byte(SwitchAttrLabelMode, 2));
  EXPECT_EQ(fan.LeftLabel().Text(), u"PWM");
  EXPECT_EQ(fan.RightLabel().Text(), u"DC");
}

// Label mode 0 hides both label views and leaves the left one empty at position 0, even after a
// value arrives. The width still reaches the face view, so the layout does run.
TEST_F(SwitchTest, WithoutLabelsTheLayoutLeavesTheLabelsAlone) {
  CSwitchWidget& bare = Switch(Attrs().Byte(SwitchAttrLabelMode, 0).U32(WidgetAttrWidth, kSwitchWidth));
  Value(bare, 1);
  EXPECT_FALSE(bare.LeftLabel().GetView()->GetVisible());
  EXPECT_FALSE(bare.RightLabel().GetView()->GetVisible());
  EXPECT_EQ(bare.LeftLabel().Text(), u"");
  EXPECT_EQ(bare.LeftLabel().GetView()->GetLeft(), 0);
  EXPECT_EQ(bare.FaceView()->GetWidth(), kSwitchWidth);
}

TEST_F(SwitchTest, AClickOnTheOtherHalfAsksForTheOtherValue) {
  struct Case {
    uint8_t on;
    int32_t x;
    std::vector<Heard> heard;
  };
  // At width 100 the halves meet at 50, so x = 20 is the left half, which asks for 1, and x = 80
  // is the right half, which asks for 0. A click on the half that already matches the value sends
  // no event.
  const Case cases[] = {
      {0, 20, {{kActivated, 1}}},
      {0, 80, {}},
      {1, 80, {{kActivated, 0}}},
      {1, 20, {}},
  };
  for (const Case& c : cases) {
    // The sink serves every pass of the loop, so events of the previous case must go before this
    // one is compared.
    sink_.events.clear();
    CSwitchWidget& widget = Switch(Attrs().U32(WidgetAttrWidth, kSwitchWidth).U32(WidgetAttrHeight, 30));
    Value(widget, c.on);
    widget.GetView()->OnClick({.x = c.x, .y = 10});
    EXPECT_EQ(sink_.events, c.heard) << int{c.on} << " at " << c.x;
    // The switch shows what it is handed, not what it asked for.
    EXPECT_EQ(widget.IsOn(), c.on != 0);
  }
}

TEST_F(SwitchTest, EnterTurnsOnlyASwitchInTheNormalStateThatCanBeEdited) {
  CSwitchWidget& widget = Switch(Attrs());
  Value(widget, 1);
  EXPECT_TRUE(widget.GetView()->OnKey(KeyAction::Enter));
  EXPECT_EQ(sink_.events, (std::vector<Heard>{{kActivated, 0}}));
  // Greyed: Enter is taken and asks for nothing.
  widget.SetState(ItemState::Disabled);
  EXPECT_TRUE(widget.GetView()->OnKey(KeyAction::Enter));
  // On a switch that is on, x = 90 would ask for 0 in the normal state, so the silence here comes
  // from the greyed state and not from the half that was hit.
  widget.GetView()->OnClick({.x = 90});
  // Locked: nothing either.
  widget.SetState(ItemState::Normal);
  widget.SetEditable(false, &item_);
  EXPECT_TRUE(widget.GetView()->OnKey(KeyAction::Enter));
  // One event in all: the Enter at the start. The later keys and the click added none.
  EXPECT_EQ(sink_.events.size(), 1u);
}

// A second hover without a leave in between is not reported again. Both events carry a number, 0
// for entering and 1 for leaving.
TEST_F(SwitchTest, ThePointerComingAndGoingIsReported) {
  CSwitchWidget& widget = Switch(Attrs());
  widget.GetView()->OnHover({});
  widget.GetView()->OnHover({});
  widget.GetView()->OnLeave({});
  EXPECT_EQ(sink_.events, (std::vector<Heard>{{kPointerEntered, 0}, {kPointerLeft, 1}}));
}

TEST_F(SwitchTest, TheLookColoursBothLabels) {
  constexpr uint32_t kFocusedText = 0xFF1CECFE;
  CSwitchWidget& widget = Switch(Attrs().U32(WidgetAttrTextColorFocused, kFocusedText));
  widget.GetView()->OnFocus();
  EXPECT_EQ(widget.LeftLabel().GetView()->GetTextColor(), kFocusedText);
  EXPECT_EQ(widget.RightLabel().GetView()->GetTextColor(), kFocusedText);
}

class ToggleTest : public TextWidgetTest {
 protected:
  // The return value of TscTicksPerSecond is dropped, so the call is made for its effect alone,
  // before a test starts an animation.
  ToggleTest() {
    ClockUseSource(nullptr);
    TscTicksPerSecond();
  }
  // Moves the clock first and then ticks once, so the animations see the whole step in a single
  // update. The argument is the time since the last frame, not since the start of the change.
  void Frame(uint64_t afterMs) {
    firmware_.Advance(Milliseconds(afterMs));
    AnimationManagerGet().Tick();
  }
  CToggleWidget& Toggle() {
    CToggleWidget& toggle = Make<CToggleWidget>();
    toggle.ApplyAttributes(Attrs().U32(WidgetAttrWidth, 200).U32(WidgetAttrHeight, 80).List());
    return toggle;
  }
};

// The change takes 400 ms and runs evenly. After 200 ms the front has come half of its 200 pixels,
// to 100, and the back's alpha is 255 / 2, cut to 127. At 400 ms the back is transparent and also
// stops showing its image.
TEST_F(ToggleTest, ASlideBringsTheFrontLayerInFromTheRightWhileTheBackFades) {
  CToggleWidget& toggle = Toggle();
  CView& front = *toggle.FrontLayer();
  CView& back = *toggle.BackLayer();
  ASSERT_EQ(front.GetWidth(), 200);
  ToggleWidgetAnimate(toggle);
  EXPECT_TRUE(toggle.Animating());
  EXPECT_TRUE(back.GetShowImage());
  Frame(200);
  EXPECT_EQ(front.GetLeft(), 100);
  EXPECT_EQ(back.GetAlpha(), 127);
  Frame(200);
  EXPECT_FALSE(toggle.Animating());
  EXPECT_EQ(front.GetLeft(), 0);
  EXPECT_EQ(back.GetAlpha(), 0);
  EXPECT_FALSE(back.GetShowImage());
}

TEST_F(ToggleTest, AChangeDuringAChangeEndsTheFirstAtItsRestAndStartsFromThere) {
  CToggleWidget& toggle = Toggle();
  CView& front = *toggle.FrontLayer();
  ToggleWidgetAnimate(toggle);
  Frame(100);
  EXPECT_EQ(front.GetLeft(), 150);
  // The second change starts over at 200 instead of going on from 150. That is why another 100 ms
  // gives 150 again, where a single change would be at 100, and why 300 ms more are needed to
  // reach 0.
  ToggleWidgetAnimate(toggle);
  EXPECT_TRUE(toggle.Animating());
  Frame(100);
  EXPECT_EQ(front.GetLeft(), 150);
  Frame(300);
  EXPECT_EQ(front.GetLeft(), 0);
}

// Growing uses the same 400 ms: 100 ms give a quarter of 200, which is 50. The back is already
// transparent at that point, unlike in a slide, where it fades along.
TEST_F(ToggleTest, AGrowWidensTheFrontLayerFromNothing) {
  CToggleWidget& toggle = Toggle();
  toggle.SetGrowMode(true);
  ToggleWidgetAnimate(toggle);
  Frame(100);
  EXPECT_EQ(toggle.FrontLayer()->GetWidth(), 50);
  EXPECT_EQ(toggle.BackLayer()->GetAlpha(), 0);
  Frame(300);
  EXPECT_EQ(toggle.FrontLayer()->GetWidth(), 200);
}

// Only the state holds a toggle's click back. The locked toggle still reports the first click, and
// the greyed one drops the second, which leaves a single code.
TEST_F(ToggleTest, AClickInTheNormalStateIsAnActivationEvenWhenLocked) {
  CToggleWidget& toggle = Toggle();
  toggle.SetEditable(false, &item_);
  toggle.GetView()->OnClick({});
  toggle.SetState(ItemState::Disabled);
  toggle.GetView()->OnClick({});
  EXPECT_EQ(Codes(), std::vector<uint32_t>{kActivated});
}

// The block ends the reference's scope with the removal, so nothing below can use the toggle by
// mistake. The two later frames add 500 ms to the 100 already run, well past the 400 ms of the
// change, and by then each slot must be empty.
TEST_F(ToggleTest, AToggleThatGoesInMidChangeLeavesNoAnimationBehind) {
  {
    CToggleWidget& toggle = Toggle();
    ToggleWidgetAnimate(toggle);
    Frame(100);
    page_.RemoveChild(*toggle.GetView());
  }
  Frame(100);
  Frame(400);
  for (size_t slot = 0; slot < AnimationManager::kSlots; ++slot)
    EXPECT_EQ(AnimationManagerGet().SlotAt(slot), nullptr) << slot;
}

}  // namespace
