// The button: what it reports of focus, pointer and activation in each state, its looks, and its layouts.
#include "widgets/text/button_widget.h"

#include "gui/nodes/control_nodes.h"
#include "tests/host/widgets/text/text_fixture.h"

namespace {

using text_fixture::Attrs;
using text_fixture::Heard;
using text_fixture::TextWidgetTest;

// The event codes are written out as numbers, so a change of value on the widget's side fails
// these tests instead of passing unnoticed.
constexpr uint32_t kActivated = 9;
constexpr uint32_t kFocusGained = 26;
constexpr uint32_t kFocusLost = 27;
constexpr uint32_t kPointerEntered = 28;
constexpr uint32_t kPointerLeft = 29;

class ButtonTest : public TextWidgetTest {
 protected:
  // Makes a new button on each call, so loops start from a fresh one, while the sink is shared and
  // has to be cleared between rounds. An empty list is not applied at all.
  CButtonWidget& Button(const Attrs& attrs) {
    CButtonWidget& button = Make<CButtonWidget>();
    if (!attrs.Empty()) button.ApplyAttributes(attrs.List());
    return button;
  }
  // Sets the text as a value, format first, so that it reaches both the label and DisplayText.
  // ButtonWidgetSetText changes the label alone.
  void Label(CButtonWidget& button, StringView text) {
    button.SetValueFormat(value_format::kText);
    button.SetValueText(Text(text));
  }
};

// Four calls give four events in the same order. The focus events carry 1 for gained and 0 for
// lost; a click and Enter give the same activation, which carries no value.
TEST_F(ButtonTest, FocusReportsAndActivationComeFromTheKeysAndThePointer) {
  CButtonWidget& button = Button(Attrs().U32(WidgetAttrWidth, 120));
  CView& view = *button.GetView();
  view.OnFocus();
  view.OnClick({});
  EXPECT_TRUE(view.OnKey(KeyAction::Enter));
  view.OnBlur();
  EXPECT_EQ(sink_.events, (std::vector<Heard>{{kFocusGained, 1}, {kActivated, {}}, {kActivated, {}}, {kFocusLost, 0}}));
}

// With this flag the focus gives an activation in place of the focus report: the list holds a
// single code although both a focus and a click took place.
TEST_F(ButtonTest, ActivateOnFocusActivatesOnTheFocusAndNotOnAClick) {
  CButtonWidget& button = Button(Attrs().Flag(WidgetAttrActivateOnFocus));
  button.GetView()->OnFocus();
  button.GetView()->OnClick({});
  EXPECT_EQ(Codes(), std::vector<uint32_t>{kActivated});
  // A greyed button that gains the focus does not activate.
  button.GetView()->OnBlur();
  // Cleared after the blur, so that nothing the blur reports can count against the greyed button.
  sink_.events.clear();
  button.SetState(ItemState::Disabled);
  button.GetView()->OnFocus();
  EXPECT_TRUE(sink_.events.empty());
}

// The first hover reports entered with 0. The click reports left with 1 and then the activation,
// and the real leave reports left with 1 again. Three different calls thus make four events, and
// the repeated hover adds none.
TEST_F(ButtonTest, HoverReportingFramesEveryActivation) {
  CButtonWidget& button = Button(Attrs().Flag(WidgetAttrReportHover));
  button.GetView()->OnHover({});
  button.GetView()->OnHover({});  // still over it: nothing new
  button.GetView()->OnClick({});
  button.GetView()->OnLeave({});
  EXPECT_EQ(sink_.events,
            (std::vector<Heard>{{kPointerEntered, 0}, {kPointerLeft, 1}, {kActivated, {}}, {kPointerLeft, 1}}));
}

TEST_F(ButtonTest, ADisabledButtonReportsNothingButAnActivationItIsToldToReport) {
  for (const bool reportWhenDisabled : {false, true}) {
    sink_.events.clear();
    // Hover reporting is on in both rounds, so the silence on hover and leave comes from the
    // disabled state and not from a missing flag.
    CButtonWidget& button =
        Button(Attrs().Flag(WidgetAttrReportHover).Flag(WidgetAttrReportWhenDisabled, reportWhenDisabled));
    // Disabled here means not editable, which is separate from the greyed ItemState::Disabled of
    // the next test. In this state a click can still report if the attribute asks for it.
    button.SetEditable(false, &item_);
    CView& view = *button.GetView();
    view.OnFocus();
    view.OnHover({});
    view.OnClick({});
    view.OnLeave({});
    view.OnBlur();
    const std::vector<uint32_t> expected =
        reportWhenDisabled ? std::vector<uint32_t>{kActivated} : std::vector<uint32_t>{};
    EXPECT_EQ(Codes(), expected) << reportWhenDisabled;
  }
}

// The greyed state blocks the pointer but not the key: the click gives no event, while Enter is
// handled and activates.
TEST_F(ButtonTest, AGreyedButtonIgnoresThePointerButEnterActivatesIt) {
  CButtonWidget& button = Button(Attrs());
  button.SetState(ItemState::Disabled);
  button.GetView()->OnClick({});
  button.GetView()->OnHover({});
  EXPECT_FALSE(button.Hovered());
  EXPECT_TRUE(sink_.events.empty());
  EXPECT_TRUE(button.GetView()->OnKey(KeyAction::Enter));
  EXPECT_EQ(Codes(), std::vector<uint32_t>{kActivated});
}

// The mark keeps the colour and lowers only the top byte: 0xFF1CECFE becomes 0x141CECFE, an
// opacity of 20 out of 255. Without a mark text colour the label stays in its normal one.
TEST_F(ButtonTest, TheFocusMarkAloneShowsAFaintFocusedBackground) {
  constexpr uint32_t kFocusedBack = 0xFF1CECFE;
  constexpr uint32_t kMarkText = 0xFFB8F8FF;
  constexpr uint32_t kNormalText = 0xFFE8EEF2;
  for (const bool withMarkColour : {true, false}) {
    Attrs attrs;
    attrs.U32(WidgetAttrTextColor, kNormalText).U32(WidgetAttrBackColorFocused, kFocusedBack);
    if (withMarkColour) attrs.U32(WidgetAttrFocusMarkTextColor, kMarkText);
    CButtonWidget& button = Button(attrs);
    button.ApplyStateLook();
    // Setting the mark on the view and telling the button about it are two steps; the button takes
    // its new look in the second.
    button.GetView()->SetFocusMark(true);
    button.OnFocusMarkChanged();
    EXPECT_EQ(button.GetView()->GetBackColor(), 0x141CECFEu);
    EXPECT_EQ(button.Label().GetView()->GetTextColor(), withMarkColour ? kMarkText : kNormalText);
    // With the focus itself the background is whole.
    button.GetView()->OnFocus();
    EXPECT_EQ(button.GetView()->GetBackColor(), kFocusedBack);
  }
}

TEST_F(ButtonTest, WithoutImagesTheNormalLookHidesTheFace) {
  CButtonWidget& button = Button(Attrs());
  // Switched on first, so that the check proves ApplyStateLook hides the face and not that it was
  // hidden from the start.
  button.FaceView()->SetShowImage(true);
  button.ApplyStateLook();
  EXPECT_FALSE(button.FaceView()->GetShowImage());
}

// For a label L wide the button is 24 + L + 9 wide. The icon spans 2 to 26, the face starts at 29,
// and 4 remain on its right. Vertically the icon is centred in the height of 40: 20 - 12 = 8.
TEST_F(ButtonTest, AnIconLeftOfAnAutoSizedFaceWidensTheButton) {
  constexpr int32_t kIcon = 24;
  CButtonWidget& button = Button(Attrs()
                                     .U32(WidgetAttrHeight, 40)
                                     .Flag(WidgetAttrFaceAutoSize)
                                     .U32(WidgetAttrIconSize, kIcon)
                                     .Byte(WidgetAttrIconLayout, 1)
                                     .U16(WidgetAttrIconId, 0x0A01));
  Label(button, u"Save");
  // The width is measured and not written as a number because it depends on the font.
  const int32_t label = button.Label().GetView()->GetWidth();
  EXPECT_GT(label, 0);
  EXPECT_EQ(button.GetView()->GetWidth(), kIcon + label + 9);
  EXPECT_EQ(button.FaceView()->GetWidth(), label);
  EXPECT_EQ(button.IconView()->GetLeft(), 2);
  EXPECT_EQ(button.FaceView()->GetLeft(), kIcon + 5);
  EXPECT_EQ(button.IconView()->GetTop(), 20 - kIcon / 2);
}

// Icon layout 3 without an icon id leaves the size alone: the button stays 90 by 30 and only the
// label changes.
TEST_F(ButtonTest, AnIconAboveWithoutAnIconIdOnlySetsTheText) {
  CButtonWidget& button =
      Button(Attrs().U32(WidgetAttrWidth, 90).U32(WidgetAttrHeight, 30).Byte(WidgetAttrIconLayout, 3));
  Label(button, u"Exit");
  EXPECT_EQ(button.Label().Text(), u"Exit");
  EXPECT_EQ(button.GetView()->GetWidth(), 90);
  EXPECT_EQ(button.GetView()->GetHeight(), 30);
}

// The label shows "Set" while DisplayText still returns "Value", so the two can differ after a
// direct set. The auto-sized button follows the label, and without an icon has exactly its width.
TEST_F(ButtonTest, SettingTheTextDirectlyLeavesTheDisplayText) {
  CButtonWidget& button = Button(Attrs().Flag(WidgetAttrFaceAutoSize));
  Label(button, u"Value");
  ButtonWidgetSetText(button, u"Set");
  EXPECT_EQ(button.Label().Text(), u"Set");
  EXPECT_EQ(button.DisplayText(), u"Value");
  EXPECT_EQ(button.GetView()->GetWidth(), button.Label().GetView()->GetWidth());
}

}  // namespace
