/*
 * Covers the parts the text boxes share: reading keys and timer ticks, colours, the check of a
 * control's head, and the popup window. The key tests press keys on the host keyboard and read
 * them through TextAction or KeyReadTimed. The window tests draw, flush the screen and compare
 * console cells, since a drawing shows on the console only after a flush.
 */
#include "forms/text/text_object.h"

#include "tests/host/forms/text/text_fixture.h"

namespace {

class TextObjectTest : public TextFixture {
 protected:
  TextObjectTest() { console().SetMode(2); }
};

TEST_F(TextObjectTest, KeepsAPendingKeyAndCountsTicksMeanwhile) {
  TextAction action;
  keyboard().Press(u'q');
  ASSERT_EQ(action.GetAction(), EFI_SUCCESS);
  ASSERT_TRUE(action.key());
  EXPECT_EQ(action.key()->key.unicodeChar, u'q');

  firmware_.Advance(Seconds(5));
  // The unread q is still pending, so it is returned again while the five seconds are counted in
  // the background.
  ASSERT_EQ(action.GetAction(), EFI_SUCCESS);
  EXPECT_EQ(action.key()->key.unicodeChar, u'q');

  action.ClearAction();
  ASSERT_EQ(action.GetAction(), EFI_SUCCESS);
  ASSERT_TRUE(std::holds_alternative<TimerTicks>(action.data()));
  // The ticks gathered behind the key come out once it is cleared: 5 seconds make 50, one for each
  // 100 ms.
  EXPECT_EQ(std::get<TimerTicks>(action.data()).count, 50u);

  action.ClearAction();
  EXPECT_EQ(action.GetAction(), EFI_NOT_READY);

  // Without the key-code protocol there is nothing to wait for: that failure is passed on, not taken for a timeout.
  input_.reset();
  EXPECT_EQ(action.GetAction(), EFI_UNSUPPORTED);
}

TEST_F(TextObjectTest, DropsKeysThatQueuedBehindTheOneRead) {
  keyboard().Type(u"abc");
  // Reading a also empties the queue, so b and c are lost and the next read times out with
  // EFI_NOT_READY.
  Result<KeyCodeData> key = KeyReadTimed();
  ASSERT_TRUE(key);
  EXPECT_EQ(key->key.unicodeChar, u'a');
  EXPECT_EQ(keyboard().waiting(), 0u);
  EXPECT_EQ(KeyReadTimed().status(), EFI_NOT_READY);
}

TEST_F(TextObjectTest, ReadsKeysAboveTheApplicationLevelToo) {
  // UEFI allows WaitForEvent only at the application level, so at Callback the read has to manage
  // both the timeout and the key without it.
  TplGuard raised(Tpl::Callback);
  EXPECT_EQ(KeyReadTimed().status(), EFI_NOT_READY);
  keyboard().Press(u'z');
  Result<KeyCodeData> key = KeyReadTimed();
  ASSERT_TRUE(key);
  EXPECT_EQ(key->key.unicodeChar, u'z');
}

TEST_F(TextObjectTest, ChangesOnlyTheColoursItIsGiven) {
  TextControl control(context_);
  control.SetAttributes(0x0E, 0x40);
  // Zero leaves that half unchanged: 0x4E keeps its foreground E and takes background 0x10, giving
  // 0x1E.
  control.SetAttributes(0, 0x10);
  EXPECT_EQ(control.attribute(), 0x1E);
}

TEST_F(TextObjectTest, RefusesAHeadWithNothingToShow) {
  TextControl control(context_);
  // Even an empty BoxText is enough; the head needs a text pointer and shown together.
  const BoxText text;
  EXPECT_EQ(control.Initialize({.shown = true}), EFI_UNSUPPORTED);
  EXPECT_EQ(control.Initialize({.text = &text}), EFI_UNSUPPORTED);
  EXPECT_EQ(control.Initialize({.shown = true, .text = &text}), EFI_SUCCESS);
}

TEST_F(TextObjectTest, NarrowsAndCentresAWindowWiderThanTheScreen) {
  TextPopupWindow window(context_);
  window.SetDimensions(120, 6);
  window.SetAttributes(0x0F, 0x10);
  window.SetBorder(true);
  window.SetTitle(u"Title");
  window.Draw();
  // 120 columns do not fit on 100, so the window shrinks to 90 and starts at (100 - 90) / 2 = 5.
  // Its row is (31 - 6) / 2 = 12.
  EXPECT_EQ(window.width(), 90);
  EXPECT_EQ(window.column(), 5);
  EXPECT_EQ(window.row(), 12);
  screen_.MarkDirty(0, 30);
  screen_.ScreenFlush();
  EXPECT_EQ(console().Line(12),
            String(5, u' ') + u"\u250C" + String(40, u'\u2500') + u" Title " + String(41, u'\u2500') + u"\u2510");
  // The shadow: two columns right of the box and one row below it.
  EXPECT_EQ(console().Cell(96, 18).attribute, 0x00);
  // The box starts at column 5 and its shadow two further right, at 7, so column 6 below the box
  // keeps the screen's own colour.
  EXPECT_EQ(console().Cell(6, 18).attribute, 0x07);
}

TEST_F(TextObjectTest, DrawsTheBarLayoutWithTitleAndMessageBars) {
  TextPopupWindow window(context_);
  window.SetDimensions(30, 5);
  window.SetAttributes(0x0F, 0x10);
  window.SetBorder(true);
  window.SetBarLayout(true);
  window.SetTitle(u"Boot");
  // The line break makes two message lines: the first is too long for the bar and gets cut, the
  // second fits.
  window.SetMessage(u"a message line that is much too wide for the bar\nshort");
  window.Draw();
  screen_.MarkDirty(0, 30);
  screen_.ScreenFlush();
  const String shot = Shot("popup_window_bars");
  // The title bar's frame begins two rows above the window and its text is on the row between. The
  // message lines begin right below the window's five rows.
  const size_t top = window.row() - 2;
  // Titles and message lines are centred across the whole screen; a cut line takes the bar's full width.
  EXPECT_EQ(console().Line(top + 1).substr(35),
            u"\u2502" + String(11, u' ') + u" Boot " + String(11, u' ') + u"\u2502");
  EXPECT_EQ(console().Line(window.row() + 5).substr(35), u" a message line that is mu...");
  EXPECT_EQ(console().Line(window.row() + 6).substr(35),
            u"\u2502" + String(10, u' ') + u" short " + String(11, u' ') + u"\u2502");
  EXPECT_NE(shot.find(u"\u2514"), String::npos);
}

}  // namespace
