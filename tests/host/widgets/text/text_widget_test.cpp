// The text widget and its list rows: sizing to the text, looks, clicks, and what rows report of focus and
// activation.
#include "widgets/text/text_widget.h"

#include <cstring>

#include "gui/kit/canvas.h"
#include "gui/nodes/control_nodes.h"
#include "gui/text/font_table.h"
#include "tests/host/widgets/text/text_fixture.h"
#include "widgets/text/listener_text_item_widget.h"
#include "widgets/text/text_item_widget.h"

namespace {

using text_fixture::Attrs;
using text_fixture::Heard;
using text_fixture::TextWidgetTest;

// The first two are event codes and are looked for in `sink_`; the two below are notification
// codes and are looked for in `notices_`. The two logs are separate, so a code expected in one
// proves nothing about the other.
constexpr uint32_t kActivated = 9;
constexpr uint32_t kTextClicked = 32;
constexpr uint32_t kFocusIn = Raw(WidgetNotifyCode::FocusIn);
constexpr uint32_t kKeyTab = Raw(WidgetNotifyCode::KeyTab);

class TextTest : public TextWidgetTest {
 protected:
  // Sends the string as a text value: two bytes per unit, low byte first, and two zero bytes at
  // the end, so "Boot" arrives as 10 bytes. An empty string still arrives as the two zero bytes.
  void Show(CTextWidget& text, StringView value) {
    text.SetValueFormat(value_format::kText);
    text.SetValueText(Text(value));
  }
};

// No attributes are applied here, so the size, width and colour checked are the label's own
// defaults, which other tests of this file build on.
TEST_F(TextTest, AWidgetWithoutStyleShowsItsTextInTheDefaultLabel) {
  CTextWidget& text = Make<CTextWidget>();
  Show(text, u"System Date");
  EXPECT_EQ(text.DisplayText(), u"System Date");
  EXPECT_EQ(text.Label().Text(), u"System Date");
  EXPECT_EQ(text.Label().fontSize, 20);
  EXPECT_EQ(text.Label().GetView()->GetWidth(), CTextWidget::kLabelWidth);
  EXPECT_EQ(text.Label().GetView()->GetTextColor(), 0xFF404040u);
  EXPECT_GT(text.Label().GetView()->GetHeight(), 0);
}

// The height of one line is read from the widget instead of being written down, since it depends
// on the loaded font. The longer text must wrap and grow the view. An empty text folds it to 0,
// not to the height of an empty line.
TEST_F(TextTest, AnAutoHeightViewFollowsTheLabelAndAnEmptyTextFoldsIt) {
  CTextWidget& text = Make<CTextWidget>();
  text.ApplyAttributes(Attrs().Flag(WidgetAttrAutoHeight).List());
  Show(text, u"Boot");
  const int32_t oneLine = text.GetView()->GetHeight();
  EXPECT_EQ(oneLine, text.Label().GetView()->GetHeight());
  EXPECT_GT(oneLine, 0);
  Show(text, u"A help text long enough to need more than one line in a label three hundred pixels wide");
  EXPECT_GT(text.GetView()->GetHeight(), oneLine);
  Show(text, u"");
  EXPECT_EQ(text.DisplayText(), u"");
  EXPECT_EQ(text.Label().Text(), u"");
  EXPECT_EQ(text.GetView()->GetHeight(), 0);
}

TEST_F(TextTest, ARowHeightIsTheLeastHeightOfAnAutoHeightText) {
  struct Case {
    uint16_t rowHeight;
    bool keepsRow;
  };
  // The view takes the larger of row height and label height. One line of "Boot" lies between 2
  // and 200 pixels, so 200 wins over the label and 2 gives way to it.
  for (const Case c : {Case{200, true}, Case{2, false}}) {
    CTextWidget& text = Make<CTextWidget>();
    text.ApplyAttributes(Attrs().Flag(WidgetAttrAutoHeight).U16(WidgetAttrRowHeight, c.rowHeight).List());
    Show(text, u"Boot");
    const int32_t expected = c.keepsRow ? c.rowHeight : text.Label().GetView()->GetHeight();
    EXPECT_EQ(text.GetView()->GetHeight(), expected) << c.rowHeight;
  }
}

// The second attribute list names a size but no font. It must change the size to 24 and leave the
// typeface of the first list in place.
TEST_F(TextTest, TheLabelKeepsItsFontWhenTheStyleIsAppliedAgainWithoutOne) {
  CTextWidget& text = Make<CTextWidget>();
  Attrs titled;
  // `Attrs` has no setter for a GUID, so its bytes are copied out and appended through `Head()`.
  std::vector<uint8_t> font(sizeof(Guid));
  std::memcpy(font.data(), &kGuiFontTitle, sizeof(Guid));
  NodeAttrAppend(titled.Head(), WidgetAttrFont, font);
  text.ApplyAttributes(titled.List());
  text.ApplyAttributes(Attrs().U32(WidgetAttrFontSize, 24).List());
  Show(text, u"Main");
  auto bitmap = *Bitmap::Allocate(CTextWidget::kLabelWidth, 40);
  auto canvas = *Canvas::Over(bitmap);
  // The typeface is read from the label's layout after a real draw, so the check covers the font
  // that the drawing used.
  text.Label().Draw(canvas);
  EXPECT_EQ(text.Label().Layout().paint.typeface, GuiFonts()[2].typeface);
  EXPECT_EQ(text.Label().fontSize, 24);
}

TEST_F(TextTest, AClickReportsOnlyInTheNormalState) {
  CTextWidget& text = Make<CTextWidget>();
  text.GetView()->OnClick({});
  EXPECT_EQ(Codes(), std::vector<uint32_t>{kTextClicked});
  // A text reports its click whether its view can be edited or not.
  text.SetEditable(false, &item_);
  text.GetView()->OnClick({});
  EXPECT_EQ(Codes().size(), 2u);
  // Both states must add nothing to the two clicks already counted, so the total stays at 2.
  for (ItemState state : {ItemState::Disabled, ItemState::Hidden}) {
    text.SetState(state);
    text.GetView()->OnClick({});
  }
  EXPECT_EQ(Codes().size(), 2u);
}

TEST_F(TextTest, LooksChooseTheLabelColourAndTheBackground) {
  constexpr uint32_t kNormalText = 0xFFE8EEF2;
  constexpr uint32_t kHoverText = 0xFF1CECFE;
  constexpr uint32_t kHoverBack = 0xFF20303A;
  constexpr uint32_t kFocusedText = 0xFF0B1418;
  CTextWidget& text = Make<CTextWidget>();
  // Four colours are set on purpose: there is no normal background and nothing for the
  // hover-focused look, so the steps below also show what happens when a look lacks a colour.
  text.ApplyAttributes(Attrs()
                           .U32(WidgetAttrTextColor, kNormalText)
                           .U32(WidgetAttrTextColorHover, kHoverText)
                           .U32(WidgetAttrBackColorHover, kHoverBack)
                           .U32(WidgetAttrTextColorFocused, kFocusedText)
                           .List());
  Show(text, u"Fan");
  CView& label = *text.Label().GetView();
  // Applies the normal look by hand, so that the first check does not depend on a pointer or focus
  // change.
  text.ApplyStateLook();
  EXPECT_EQ(label.GetTextColor(), kNormalText);

  text.GetView()->OnHover({});
  EXPECT_EQ(label.GetTextColor(), kHoverText);
  EXPECT_EQ(text.GetView()->GetBackColor(), kHoverBack);
  // The normal background is 0, and is put back even so; the hover-focused look has no colours and keeps them.
  text.GetView()->OnFocus();
  EXPECT_EQ(label.GetTextColor(), kHoverText);
  // Focus outlasts the pointer, so leaving goes to the focused look and not to the normal one. The
  // blur after it is what brings the normal colours back.
  text.GetView()->OnLeave({});
  EXPECT_EQ(label.GetTextColor(), kFocusedText);
  text.GetView()->OnBlur();
  EXPECT_EQ(label.GetTextColor(), kNormalText);
  EXPECT_EQ(text.GetView()->GetBackColor(), 0u);
}

// A greyed text neither remembers the hover nor sends a notification, so the page's log stays
// empty.
TEST_F(TextTest, AGreyedTextIgnoresThePointer) {
  CTextWidget& text = Make<CTextWidget>();
  text.SetState(ItemState::Disabled);
  text.GetView()->OnHover({});
  EXPECT_FALSE(text.Hovered());
  EXPECT_TRUE(notices_->codes.empty());
}

// Both rows share one notification log. It is checked to be empty after the plain row's focus, so
// the single FocusIn at the end can only come from the listener row.
TEST_F(TextTest, AListRowShowsItsFocusWithoutTellingTheListAndAListenerRowTellsIt) {
  CTextItemWidget& row = Make<CTextItemWidget>(400);
  row.GetView()->OnFocus();
  EXPECT_TRUE(row.Focused());
  EXPECT_TRUE(notices_->codes.empty());

  CListenerTextItemWidget& listener = Make<CListenerTextItemWidget>();
  EXPECT_EQ(listener.GetView()->GetWidth(), kScreenWidth);
  listener.GetView()->OnFocus();
  EXPECT_EQ(notices_->codes, std::vector<uint32_t>{kFocusIn});
}

// Keeps the arguments in the order they arrive, so a test can check both how often the row called
// and with what.
class ChoiceLog final : public ActivationListener {
 public:
  void OnActivated(uint32_t argument) override { chosen.push_back(argument); }
  std::vector<uint32_t> chosen;
};

// The number given along with the listener, here 7, comes back unchanged on a click. The clicks of
// such a row reach the listener only: the sink stays empty, both before and after a listener is
// set.
TEST_F(TextTest, ARowPassesItsArgumentToItsListenerWhenClicked) {
  CTextItemWidget& row = Make<CTextItemWidget>(400);
  row.GetView()->OnClick({});  // no listener yet: nothing happens
  Ref<ChoiceLog> log = MakeRef<ChoiceLog>();
  row.SetActivationListener(log, 7);
  row.GetView()->OnClick({});
  EXPECT_EQ(log->chosen, std::vector<uint32_t>{7});
  EXPECT_TRUE(sink_.events.empty());
}

// False from OnKey means the key was not taken, which leaves Tab to the containers. Enter and a
// click are reported alike, as an activation without a number, whereas a switch sends the value it
// asks for.
TEST_F(TextTest, AListenerRowLeavesTabToTheContainersAndReportsEnter) {
  CListenerTextItemWidget& row = Make<CListenerTextItemWidget>();
  EXPECT_FALSE(row.GetView()->OnKey(KeyAction::Tab));
  EXPECT_TRUE(notices_->codes.empty());
  EXPECT_TRUE(row.GetView()->OnKey(KeyAction::Enter));
  row.GetView()->OnClick({});
  EXPECT_EQ(sink_.events, (std::vector<Heard>{{kActivated, std::nullopt}, {kActivated, std::nullopt}}));
  // A row that cannot be edited takes Enter and reports nothing.
  row.SetEditable(false, &item_);
  EXPECT_TRUE(row.GetView()->OnKey(KeyAction::Enter));
  EXPECT_EQ(sink_.events.size(), 2u);
  // Other navigation keys go to the container as notifications.
  EXPECT_TRUE(row.GetView()->OnKey(KeyAction::Down));
  // The log is searched rather than compared as a whole, so other notifications may stand beside
  // KeyDown. The search for Tab covers the entire test, including the key sent at its start.
  EXPECT_NE(std::ranges::find(notices_->codes, Raw(WidgetNotifyCode::KeyDown)), notices_->codes.end());
  EXPECT_EQ(std::ranges::find(notices_->codes, kKeyTab), notices_->codes.end());
}

}  // namespace
