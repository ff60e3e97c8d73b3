#include "forms/text/text_screen.h"

#include "tests/host/forms/text/text_fixture.h"

namespace {

constexpr size_t kFullGridMode = 2;  // 100 x 31

class TextScreenTest : public TextFixture {
 protected:
  TextScreenTest() { console().SetMode(kFullGridMode); }

  // What the console was sent by the next flush.
  String FlushOutput() {
    const size_t before = console().transcript().size();
    screen_.ScreenFlush();
    return console().transcript().substr(before);
  }
  void Draw(size_t column, size_t row, StringView text, uint8_t attribute = 0x1F) {
    screen_.ScreenDrawString(column, row, text, attribute);
    screen_.MarkDirty(row, row);
  }
};

TEST_F(TextScreenTest, FlushesNothingWithoutDirtyRowsInTheGrid) {
  screen_.ScreenDrawString(0, 3, u"pending", 0x1F);
  EXPECT_EQ(FlushOutput(), u"");
  screen_.MarkDirty(31, 40);
  EXPECT_EQ(FlushOutput(), u"");
  EXPECT_TRUE(screen_.FlushPending());
}

TEST_F(TextScreenTest, NeverWritesTheGridsLastCell) {
  Draw(0, 30, String(100, u'X'));
  screen_.ScreenFlush();
  EXPECT_EQ(console().Cell(98, 30).character, u'X');
  EXPECT_EQ(console().Cell(99, 30).character, u' ');
  EXPECT_EQ(console().Cell(98, 30).attribute, 0x1F);
}

TEST_F(TextScreenTest, SendsOnlyTheChangedStretchOfALongRun) {
  // Runs of ten cells or fewer are sent whole, so the run starts the row, where nothing else is sent with it.
  const String run(40, u'a');
  Draw(0, 4, run);
  screen_.ScreenFlush();

  String changed = run;
  changed[20] = u'b';
  Draw(0, 4, changed);
  EXPECT_EQ(FlushOutput(), u"b");
  EXPECT_EQ(console().Cell(20, 4).character, u'b');

  changed[5] = u'c';
  Draw(0, 4, changed);
  EXPECT_EQ(FlushOutput(), u"aaaaac");
  EXPECT_EQ(console().Line(4), changed);

  // A row that did not change is not sent at all.
  Draw(0, 4, changed);
  EXPECT_EQ(FlushOutput(), u"");
}

TEST_F(TextScreenTest, ErasesBothHalvesOfAWideGlyph) {
  Draw(0, 2, u"ab\u6F22" + String(20, u'z'));
  screen_.ScreenFlush();
  EXPECT_EQ(console().Cell(2, 2).character, u'\u6F22');
  Draw(0, 2, u"abcd");
  screen_.ScreenFlush();
  EXPECT_EQ(console().Line(2).substr(0, 6), u"abcdzz");
}

TEST_F(TextScreenTest, ReadsColourSequencesByPosition) {
  struct Case {
    StringView sequence;
    uint8_t attribute;
  };
  const Case cases[] = {
      {u"\x1b[1;33;44m", 0x1E},  // bright yellow on blue
      {u"\x1b[0;37;40m", 0x07},
      {u"\x1b[41m", 0x47},  // the background alone
      {u"\x1b[33m", 0x07},  // no background code: black, foreground kept
  };
  for (const Case& c : cases) {
    const AnsiColor color = AnsiColorParse(c.sequence, 0x17);
    EXPECT_EQ(color.length, c.sequence.size() - 1) << ToUtf8(c.sequence.substr(1));
    EXPECT_EQ(color.attribute, c.attribute) << ToUtf8(c.sequence.substr(1));
  }
  EXPECT_EQ(AnsiColorParse(u"\x1b[123456789m", 0x07).length, 0u);

  Draw(0, 1, u"a\x1b[mb\x1b[1;33;44mc\x1b[12345678", 0x17);
  screen_.ScreenFlush();
  EXPECT_EQ(console().Line(1).substr(0, 3), u"abc");
  EXPECT_EQ(console().Cell(1, 1).attribute, 0x17);
  EXPECT_EQ(console().Cell(2, 1).attribute, 0x1E);
  EXPECT_EQ(console().Cell(3, 1).character, kEscape);  // a sequence without its 'm' is text

  // An empty sequence after a colour change keeps the changed colour.
  Draw(0, 2, u"\x1b[41mr\x1b[ms", 0x07);
  screen_.ScreenFlush();
  EXPECT_EQ(console().Line(2).substr(0, 2), u"rs");
  EXPECT_EQ(console().Cell(1, 2).attribute, 0x47);
}

TEST_F(TextScreenTest, KeepsTheCellsColoursForAttributeZero) {
  screen_.ScreenFillArea(0, 0, 20, 2, 0x4F);
  Draw(2, 0, u"kept", 0);
  screen_.ScreenFlush();
  EXPECT_EQ(console().Cell(2, 0).attribute, 0x4F);
  EXPECT_EQ(console().Line(0), u"  kept");
}

TEST_F(TextScreenTest, RestoresOnlyWhatItSaved) {
  Draw(0, 0, u"before");
  std::unique_ptr<ScreenBuffer> saved = screen_.ScreenSave();
  Draw(0, 0, u"after!");
  screen_.ScreenFlush();

  auto live = std::make_unique<ScreenBuffer>(*saved);
  live->signature = ScreenBuffer::kLiveSignature;
  screen_.ScreenRestore(live);
  EXPECT_TRUE(live);
  EXPECT_EQ(console().Line(0), u"after!");

  screen_.ScreenRestore(saved);
  EXPECT_FALSE(saved);
  EXPECT_EQ(console().Line(0), u"before");
}

TEST_F(TextScreenTest, ShowsTheSameBoxAgainAfterAClear) {
  const auto drawBox = [&] {
    screen_.ScreenDrawBox(10, 5, 20, 4, 0x1F, true, true);
    screen_.ScreenDrawString(12, 6, u"Hello", 0);
    screen_.MarkDirty(5, 9);
    screen_.ScreenFlush();
  };
  drawBox();
  screen_.ScreenClear();
  screen_.ScreenFlush();
  EXPECT_EQ(console().Text(), u"");
  drawBox();
  EXPECT_EQ(console().Line(6), String(10, u' ') + u"\u2502 Hello            \u2502");
}

TEST_F(TextScreenTest, WrapsAtBlanksAndCarriesColours) {
  // The sequence's characters count towards the width.
  const TextScreen::WrappedText wrapped = screen_.ScreenWrapText(u"one \x1b[41mtwo three four", 16);
  EXPECT_EQ(wrapped.text, u"one \x1b[41mtwo\n\x1b[41mthree four");
  EXPECT_EQ(wrapped.lineCount, 2u);

  EXPECT_EQ(screen_.ScreenWrapText(u"abcdefghij\r\nxy\rz", 4).text, u"abcd\nefgh\nij\nxy\nz");
  // A glyph wider than the line still goes on a line of its own rather than stopping the wrap.
  EXPECT_EQ(screen_.ScreenWrapText(u"\u6F22\u6F22", 1).text, u"\u6F22\n\u6F22");
  EXPECT_EQ(screen_.ScreenWrapText(u"ab", 0).lineCount, 2u);
}

TEST_F(TextScreenTest, AlignsAndCutsToTheSpan) {
  screen_.ScreenDrawAligned(0, 10, 0, TextAlign::Centre, u"abcd", 0x07);
  screen_.ScreenDrawAligned(0, 10, 1, TextAlign::Right, u"abcd", 0x07);
  screen_.ScreenDrawAligned(20, 25, 2, TextAlign::Centre, u"abcdefgh", 0x07);
  screen_.MarkDirty(0, 2);
  screen_.ScreenFlush();
  EXPECT_EQ(console().Line(0), u"   abcd");
  EXPECT_EQ(console().Line(1), u"      abcd");
  EXPECT_EQ(console().Line(2), String(20, u' ') + u"abcde");
}

TEST_F(TextScreenTest, ClipsFilledAreasBeforeTheLastRowAndColumn) {
  screen_.ScreenFillArea(95, 28, 20, 10, 0x4F);
  screen_.MarkDirty(0, 30);
  screen_.ScreenFlush();
  EXPECT_EQ(console().Cell(98, 29).attribute, 0x4F);
  EXPECT_NE(console().Cell(99, 29).attribute, 0x4F);
  EXPECT_NE(console().Cell(98, 30).attribute, 0x4F);
}

TEST(TextStrings, StripsEscapesInBothSpellings) {
  EXPECT_EQ(StrStripEscapes(u"a\x1b[1;33mb\\x1b[0mc\x1b[m\x1b[41m"), u"abc");
  EXPECT_EQ(StrStripEscapes(u"no \x1b[ end"), u"no \x1b[ end");
}

TEST(TextStrings, UpperCasesOnlyTheFirstUnitsAndOnlyLatinLetters) {
  String text = u"ab\u00E9cd";
  StrUpperCaseN(text, 4);
  EXPECT_EQ(text, u"AB\u00E9Cd");
  StrUpperCaseN(text, 99);
  EXPECT_EQ(text, u"AB\u00E9CD");
}

}  // namespace

namespace {

class PostMessageTest : public TextScreenTest {
 protected:
  PostMessageTest() {
    TextScreen::PostMessageRegion& region = screen_.postMessages();
    region.bottomLimit = 24;
    region.rightLimit = 80;
    region.attribute = 0x07;
    screen_.PostMessageRegionPlace(0);
  }
};

TEST_F(PostMessageTest, CursorModeGoesOnWhereTheLastMessageStopped) {
  screen_.ScreenPrintPostMessage(u"abc", false);
  screen_.ScreenPrintPostMessage(u"def", false);
  EXPECT_EQ(console().Line(0), u"abcdef");
  screen_.ScreenPrintPostMessage(u"\r\nnext\rN", false);
  EXPECT_EQ(console().Line(1), u"Next");
}

TEST_F(PostMessageTest, LineModeScrollsBelowTheBottomLimit) {
  for (int line = 0; line < 26; ++line) screen_.ScreenPrintPostMessage(u"line " + String(1, u'a' + line), true);
  // The region holds the rows down to the bottom limit, 25 of them.
  EXPECT_EQ(console().Line(0), u"line b");
  EXPECT_EQ(console().Line(24), u"line z");
  // A message wider than the right limit goes on on the next line.
  screen_.ScreenPrintPostMessage(String(85, u'w'), true);
  EXPECT_EQ(console().Line(23), u"line z");
  EXPECT_EQ(console().Line(24), String(80, u'w'));
  EXPECT_EQ(console().Line(25), u"wwwww");
}

TEST_F(PostMessageTest, MovesTheMessagesBelowTheImageWhenPlacedFirst) {
  TextScreen fresh(strings_);
  fresh.postMessages().attribute = 0x07;
  fresh.ScreenPrintPostMessage(u"early", true);
  fresh.PostMessageRegionPlace(5);
  EXPECT_EQ(console().Line(5), u"early");
  EXPECT_EQ(fresh.postMessages().cursorRow, 6u);
}

}  // namespace
