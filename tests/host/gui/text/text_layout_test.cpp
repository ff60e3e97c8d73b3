#include "gui/text/text_layout.h"

#include <vector>

#include "tests/host/gui/text/font_fixture.h"

namespace {

class TextLayoutTest : public FontFixture {
 protected:
  // The width in pixels, exact, of the characters' advances summed.
  float Width(std::u32string_view characters) {
    int64_t sum = 0;
    for (char32_t character : characters) sum += Advance(character);
    return static_cast<float>(sum) / kFixedPointOne;
  }
  float Half(char32_t character) { return static_cast<float>(Advance(character)) / kFixedPointOne / 2; }

  TextLayout Layout(StringView text, RectF box, TextLayoutMode mode = TextLayoutMode::WrapLines) {
    TextLayout layout{.box = box, .mode = mode};
    TextLayoutSetText(layout, text, text.size(), Paint());
    return layout;
  }
  std::vector<DrawnGlyph> Draw(const TextLayout& layout) {
    RecordingPainter painter;
    TextLayoutDraw(layout, painter);
    return painter.drawn;
  }
};

TEST_F(TextLayoutTest, WrapPointBreaksBetweenWordsAndAtLineFeeds) {
  const struct {
    const char* what;
    StringView text;
    float width;
    size_t expected;
  } cases[] = {
      {"fits whole", u"abcd efgh", 500, 9},
      {"line feed ends the line and belongs to it", u"ab\ncd", 500, 3},
      {"a word that does not fit moves to the next line", u"abcd efgh", Width(U"abcd e") + Half(U'f'), 5},
      {"a word longer than the width is cut", u"abcdefgh", Width(U"abc") + Half(U'd'), 3},
      {"the first character always makes a line", u"abc", 1, 1},
      {"a blank past the width stays on the line with the blanks after it", u"abc  d", Width(U"abc"), 5},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(TextWrapPoint(test.text, 0, test.text.size(), Paint(), test.width), test.expected) << test.what;
  }
}

TEST_F(TextLayoutTest, AGlyphEndingAtTheWidthFitsAWrappedLineButEndsACutOne) {
  const StringView text = u"abc d";
  const float width = Width(U"abc");
  EXPECT_EQ(TextIndexAtWidth(text, 0, text.size(), Paint(), width), 3u);
  EXPECT_EQ(TextWrapPoint(text, 0, text.size(), Paint(), width), 4u);
  EXPECT_EQ(TextIndexAtWidth(text, 0, text.size(), Paint(), 500), text.size());
}

TEST_F(TextLayoutTest, WrapPointLooksForTheLineFeedBeyondTheRange) {
  // The range ends before the line feed, the line does not.
  const StringView text = u"ab\ncd";
  EXPECT_EQ(TextWrapPoint(text, 0, 2, Paint(), 500), 2u);
  EXPECT_EQ(TextWrapPoint(text, 3, text.size(), Paint(), 500), 2u);
}

TEST_F(TextLayoutTest, SurrogatePairsMeasureAsOneCharacterAndALastHighOneReadsNoFurther) {
  // Neither face has U+1F600 or U+E000: both draw the missing glyph, once.
  const StringView pair = u"\U0001F600";
  const StringView privateUse = u"\uE000";
  EXPECT_EQ(TextMeasureRange(pair, 0, pair.size(), Paint()), TextMeasureRange(privateUse, 0, 1, Paint()));
  EXPECT_EQ(TextIndexAtWidth(pair, 0, pair.size(), Paint(), 1), 2u);

  // Exactly sized, so that a read past the end is a fault under the sanitiser.
  const std::vector<char16_t> lastHigh = {u'a', 0xD83D};
  const StringView text(lastHigh.data(), lastHigh.size());
  EXPECT_EQ(TextMeasureRange(text, 0, text.size(), Paint()), TextMeasureRange(u"a\uE000", 0, 2, Paint()));
  EXPECT_EQ(TextWrapPoint(text, 1, text.size(), Paint(), 1), 1u);
  // A high surrogate cut off by the range is measured alone.
  EXPECT_EQ(TextIndexAtWidth(pair, 0, 1, Paint(), 500), 1u);
}

TEST_F(TextLayoutTest, LineMetricsCountsTheWrappedLines) {
  const float lineHeight = Paint().size;
  EXPECT_EQ(TextLayoutLineMetrics(Layout(u"", {0, 0, 100, 100})), lineHeight);
  EXPECT_EQ(TextLayoutLineMetrics(Layout(u"abcd efgh", {0, 0, Width(U"abcd e") + Half(U'f'), 100})), 2 * lineHeight);
  EXPECT_EQ(TextLayoutLineMetrics(Layout(u"ab\ncd\nef", {0, 0, 500, 100})), 3 * lineHeight);
  EXPECT_EQ(TextLayoutLineMetrics(Layout(u"abcd", {0, 0, Width(U"ab"), 100}, TextLayoutMode::CutLines)),
            2 * lineHeight);
  EXPECT_EQ(TextLayoutLineMetrics(Layout(u"abcd", {10, 0, 10, 100})), 0);
}

TEST_F(TextLayoutTest, DrawsEachCharacterAtTheSumOfTheWholePixelWidthsBefore) {
  const RectF box{20, 30, 500, 300};
  const auto drawn = Draw(Layout(u"Ta", box));
  ASSERT_EQ(drawn.size(), 2u);
  const float ascent = GlyphCacheLease(Paint()).LineMetrics().ascent;
  EXPECT_EQ(drawn[0].x, 20);
  EXPECT_EQ(drawn[0].baseline, 30 - ascent);
  EXPECT_EQ(drawn[1].x, 20 + Advance(U'T') / kFixedPointOne);
  EXPECT_EQ(drawn[1].baseline, drawn[0].baseline);
}

TEST_F(TextLayoutTest, ColourSequencesWithThreeNumbersColourTheRestOfTheText) {
  const struct {
    const char* what;
    StringView text;
    uint32_t expected;
  } cases[] = {
      {"escape character", u"\x1b[0;31;40mab", 0xffff0037},
      {"written out", u"\\x1b[1;32;40mab", 0xff178918},
      {"a code not in the table", u"\x1b[0;99;40mab", 0xff000000},
      {"one number changes nothing", u"\x1b[31mab", 0xff123456},
      {"an 'm' beyond eight characters is no colour", u"\x1b[0;31;4000000mab", 0xff123456},
  };
  for (const auto& test : cases) {
    TextLayout layout = Layout(test.text, {0, 0, 500, 100});
    layout.paint.color = 0xff123456;
    const auto drawn = Draw(layout);
    ASSERT_EQ(drawn.size(), 2u) << test.what;
    EXPECT_EQ(drawn[0].color, test.expected) << test.what;
    EXPECT_EQ(drawn[1].color, test.expected) << test.what;
  }
}

TEST_F(TextLayoutTest, AColourSetOnOneLineHoldsOnTheNext) {
  TextLayout layout = Layout(u"a\x1b[0;34;40mb\nc", {0, 0, 500, 100});
  const auto drawn = Draw(layout);
  ASSERT_EQ(drawn.size(), 4u);  // a, b, the line feed as a blank, c
  EXPECT_EQ(drawn[0].color, TextPaint::kBlack);
  EXPECT_EQ(drawn[1].color, 0xff5bebe5);
  EXPECT_EQ(drawn[3].color, 0xff5bebe5);
  EXPECT_GT(drawn[3].baseline, drawn[0].baseline);
}

TEST_F(TextLayoutTest, OneLineModesDrawTheFirstLineAndWrappingModesBlankTabsAndLineFeeds) {
  const RectF box{0, 0, 500, 300};
  const uint32_t blank = text_->GlyphIndex(U' ');
  EXPECT_EQ(Draw(Layout(u"ab\ncd", box, TextLayoutMode::WrapOneLine)).size(), 3u);
  EXPECT_EQ(Draw(Layout(u"abcd", {0, 0, Width(U"ab"), 300}, TextLayoutMode::CutOneLine)).size(), 2u);

  const auto drawn = Draw(Layout(u"a\tb\nc", box));
  ASSERT_EQ(drawn.size(), 5u);
  EXPECT_EQ(drawn[1].index, blank);
  EXPECT_EQ(drawn[3].index, blank);
  // Cutting modes draw the text as it is.
  const auto cut = Draw(Layout(u"a\tb", box, TextLayoutMode::CutLines));
  ASSERT_EQ(cut.size(), 3u);
  EXPECT_EQ(cut[1].index, text_->GlyphIndex(U'\t'));
}

TEST_F(TextLayoutTest, DrawingStopsAtTheBottomOfTheBoxAndCentresVertically) {
  const float lineHeight = Paint().size;
  EXPECT_EQ(Draw(Layout(u"a\nb\nc", {0, 0, 500, lineHeight})).size(), 2u);  // a and its line feed

  TextLayout centred = Layout(u"a", {0, 0, 500, 100});
  centred.vertical = TextVerticalMode::Centre;
  const auto drawn = Draw(centred);
  ASSERT_EQ(drawn.size(), 1u);
  const float ascent = GlyphCacheLease(Paint()).LineMetrics().ascent;
  EXPECT_EQ(drawn[0].baseline, -ascent + (100 - lineHeight) * 0.5f);
}

TEST_F(TextLayoutTest, LinesAboveTheSurfaceAreSkippedButTheirColoursHold) {
  const float lineHeight = Paint().size;
  // Scrolled up by two lines and a half: the first two lie wholly above the surface.
  TextLayout layout = Layout(u"a\n\x1b[0;31;40mb\nc\nd", {0, -2.5f * lineHeight, 500, 300});
  const auto drawn = Draw(layout);
  ASSERT_GE(drawn.size(), 3u);
  EXPECT_EQ(drawn[0].index, text_->GlyphIndex(U'c'));
  EXPECT_EQ(drawn[0].color, 0xffff0037);
  EXPECT_EQ(drawn.back().index, text_->GlyphIndex(U'd'));
}

TEST_F(TextLayoutTest, NothingIsDrawnWithoutWidthOrText) {
  EXPECT_TRUE(Draw(Layout(u"abc", {5, 0, 5, 100})).empty());
  EXPECT_TRUE(Draw(Layout(u"\x1b[0;31;40m", {0, 0, 100, 100})).empty());
}

}  // namespace
