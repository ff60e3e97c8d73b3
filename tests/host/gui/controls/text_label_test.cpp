/*
 * Checks how a text label sizes its view, lays its text out and draws it, and how a text box wraps
 * a label. SetText is the point where an automatically sized view is fitted, so the tests set
 * flags and insets before it. Draw then chooses the font, places the text box and builds the
 * layout that the tests read afterwards. Expected widths are measured with the same font the label
 * uses, and heights are worked out from the line height, so no pixel sizes of glyphs are written
 * down here.
 */
#include "gui/controls/text_label.h"

#include "gui/controls/text_box.h"
#include "gui/kit/canvas.h"
#include "tests/host/gui/controls/controls_fixture.h"

namespace {

class TextLabelTest : public ControlsFixture {
 protected:
  TextLabelTest() {
    parent_.SetWidth(kParentWidth);
    parent_.SetHeight(kParentHeight);
  }

  // Every call adds another label of 300 by 40 to the same parent, so each case starts from a
  // known size and from an empty text.
  CTextLabel& Label() {
    CTextLabel& label = CTextLabel::Create(parent_);
    label.GetView()->SetWidth(kParentWidth);
    label.GetView()->SetHeight(kLabelHeight);
    return label;
  }
  // One line of the default label: 18 pixels of text and 4 between lines.
  static constexpr int32_t kLineHeight = CTextLabel::kDefaultFontSize + 4;
  // Added once for the whole text, not for each line: three lines fit in 3 * 22 + 4 = 70 pixels,
  // one line in 26.
  static constexpr int32_t kFitSlack = 4;
  static constexpr int32_t kParentWidth = 300;
  static constexpr int32_t kParentHeight = 200;
  static constexpr int32_t kLabelHeight = 40;

  // Uses the first loaded font, the one a label falls back to, so the result can be compared with
  // a fitted view's width.
  int32_t Measure(StringView text, int32_t size = CTextLabel::kDefaultFontSize) {
    return TextMeasureRange(text, 0, text.size(), {.typeface = GuiFonts()[0].typeface, .size = float(size)});
  }

  CView& parent_ = CView::Create(*root_);
};

TEST_F(TextLabelTest, AutoHeightFitsTheWrappedLines) {
  CTextLabel& label = Label();
  CView& view = *label.GetView();
  view.SetAutoHeight(true);
  label.SetText(u"one\ntwo\nthree");
  EXPECT_EQ(view.GetHeight(), 3 * kLineHeight + kFitSlack);
  EXPECT_EQ(view.GetWidth(), kParentWidth);
  // An empty text after a longer one is fitted again: an empty text is one line.
  label.SetText(u"");
  EXPECT_EQ(view.GetHeight(), kLineHeight + kFitSlack);
}

TEST_F(TextLabelTest, AutoWidthAndAutoSizeFitTheTextWithoutItsColourSequences) {
  CTextLabel& wide = Label();
  wide.GetView()->SetAutoWidth(true);
  // The inset counts on both sides, which gives the 10 in the expected width. It has to be set
  // before SetText, which does the fitting.
  wide.insetX = 5;
  // The escape sequence up to the m sets a colour and takes no room: only Hello is measured.
  wide.SetText(u"\x1b[0;31;40mHello");
  EXPECT_EQ(wide.GetView()->GetWidth(), 10 + Measure(u"Hello"));

  CTextLabel& sized = Label();
  CView& view = *sized.GetView();
  view.SetAutoSize(true);
  view.SetFrameShadow(true);
  sized.SetText(u"Hello");
  // With a frame shadow the margin is added on both sides, to the width as well as to the height.
  const int32_t frame = 2 * CTextLabel::kDefaultFrameMargin;
  EXPECT_EQ(view.GetWidth(), Measure(u"Hello") + frame);
  EXPECT_EQ(view.GetHeight(), kLineHeight + kFitSlack + frame);
}

// A view exactly as wide as its text leaves the line no room to spare, so wrapping at the view's
// width must not break it. A layout as high as one line shows that it did not.
TEST_F(TextLabelTest, TextInAViewSizedToItDrawsOnOneLine) {
  for (const bool autoSize : {true, false}) {
    CTextLabel& label = Label();
    CView& view = *label.GetView();
    if (autoSize)
      view.SetAutoSize(true);
    else
      view.SetAutoWidth(true);
    label.SetText(u"On");
    auto bitmap = *Bitmap::Allocate(kParentWidth, kLabelHeight);
    auto canvas = *Canvas::Over(bitmap);
    label.Draw(canvas);
    EXPECT_EQ(TextLayoutLineMetrics(label.Layout()), label.Layout().LineHeight()) << autoSize;
  }
}

TEST_F(TextLabelTest, AnEmptyTextAfterAnEmptyTextChangesNothing) {
  CTextLabel& label = Label();
  CView& view = *label.GetView();
  view.SetAutoHeight(true);
  label.SetText(u"");
  // A new label's text is already empty, so this SetText is no change and fits nothing: the height
  // stays 40 instead of becoming 26, even with automatic height on.
  EXPECT_EQ(view.GetHeight(), kLabelHeight);
  label.SetText(u"x");
  EXPECT_EQ(view.GetHeight(), kLineHeight + kFitSlack);
}

TEST_F(TextLabelTest, ALabelKeepsItsOwnCopyOfTheText) {
  CTextLabel& label = Label();
  {
    String text = u"temporary";
    label.SetText(text);
    // The source is first overwritten and then destroyed, so a label that only kept a view of it
    // could not pass.
    text.assign(u"overwritten");
  }
  EXPECT_EQ(label.Text(), u"temporary");
}

TEST_F(TextLabelTest, AFontThatNoFileHasDrawsWithTheFirstLoaded) {
  CTextLabel& label = Label();
  auto bitmap = *Bitmap::Allocate(kParentWidth, kLabelHeight);
  auto canvas = *Canvas::Over(bitmap);
  label.font = "00000000-0000-0000-0000-000000000001"_guid;
  label.SetText(u"x");
  label.Draw(canvas);
  EXPECT_EQ(label.Layout().paint.typeface, GuiFonts()[0].typeface);
  // Only the font changes, without a new SetText, so each Draw has to look the font up again.
  // Index 2 is the title font because the fixture lists text, CJK and title in that order.
  label.font = kGuiFontTitle;
  label.Draw(canvas);
  EXPECT_EQ(label.Layout().paint.typeface, GuiFonts()[2].typeface);
}

// With a line of 22 in a view of 40, the box's top is 0, (40 - 22) * 0.5 = 9 or 40 - 22 = 18. Each
// case pairs a horizontal with a vertical alignment, so three labels cover all six values.
TEST_F(TextLabelTest, AlignmentPlacesTheTextBoxAndRightAlignedTextStaysOnOneLine) {
  const struct {
    LabelHorizontalAlign horizontal;
    LabelVerticalAlign vertical;
  } cases[] = {{LabelHorizontalAlign::Right, LabelVerticalAlign::Top},
               {LabelHorizontalAlign::Centre, LabelVerticalAlign::Centre},
               {LabelHorizontalAlign::Left, LabelVerticalAlign::Bottom}};
  const int32_t width = Measure(u"Save");
  for (const auto& test : cases) {
    CTextLabel& label = Label();
    label.horizontalAlign = test.horizontal;
    label.verticalAlign = test.vertical;
    label.SetText(u"Save");
    auto bitmap = *Bitmap::Allocate(kParentWidth, kLabelHeight);
    auto canvas = *Canvas::Over(bitmap);
    label.Draw(canvas);
    const RectF& box = label.TextBox();
    switch (test.horizontal) {
      case LabelHorizontalAlign::Right: EXPECT_EQ(box.left, kParentWidth - width); break;
      // The text's half width is taken as a float, so an odd width puts the box on half a pixel
      // rather than rounding it.
      case LabelHorizontalAlign::Centre: EXPECT_EQ(box.left, kParentWidth / 2 - width * 0.5f); break;
      case LabelHorizontalAlign::Left: EXPECT_EQ(box.left, 0); break;
    }
    switch (test.vertical) {
      case LabelVerticalAlign::Top: EXPECT_EQ(box.top, 0); break;
      case LabelVerticalAlign::Centre: EXPECT_EQ(box.top, (kLabelHeight - kLineHeight) * 0.5f); break;
      case LabelVerticalAlign::Bottom: EXPECT_EQ(box.top, kLabelHeight - kLineHeight); break;
    }
    EXPECT_EQ(TextLayoutLineMetrics(label.Layout()), kLineHeight) << int(test.horizontal);
  }
}

TEST_F(TextLabelTest, DrawsInTheViewsTextColourWithAGlowUnderAFrameShadow) {
  // Counts pixels with some red and no green. The soft edges of white text have as much green as
  // red, so they are not mistaken for the glow.
  const auto countRed = [](const Bitmap& bitmap) {
    size_t red = 0;
    for (const Pixel pixel : bitmap.Pixels()) red += PixelRed(pixel) > 0 && PixelGreen(pixel) == 0;
    return red;
  };
  // The glow colour is set in both runs; the frame shadow is the one difference, so red pixels can
  // only be due to it.
  const auto draw = [&](bool frameShadow) {
    CTextLabel& label = Label();
    label.glowColor = 0xFFFF0000;
    label.verticalAlign = LabelVerticalAlign::Top;
    label.GetView()->SetTextColor(0xFFFFFFFF);
    label.GetView()->SetFrameShadow(frameShadow);
    label.SetText(u"HH");
    auto bitmap = *Bitmap::Allocate(kParentWidth, kLabelHeight);
    auto canvas = *Canvas::Over(bitmap);
    label.Draw(canvas);
    return bitmap;
  };
  const Bitmap plain = draw(false);
  size_t white = 0;
  // Counts fully covered pixels alone. The test asks for more than 20, not for an exact number,
  // which would depend on the font's shapes.
  for (const Pixel pixel : plain.Pixels()) white += pixel == 0xFFFFFFFF;
  EXPECT_GT(white, 20u);
  EXPECT_EQ(countRed(plain), 0u);
  EXPECT_GT(countRed(draw(true)), 20u);
}

TEST_F(TextLabelTest, ATextBoxIsSixPixelsLargerThanItsLabelWhichSitsThreeInside) {
  CTextBox& box = CTextBox::Create(*root_, 1.5f);
  CView& view = *box.GetView();
  EXPECT_FALSE(view.GetVisible());
  EXPECT_EQ(box.Label()->fontSize, 18);
  view.SetLeft(200);
  view.SetTop(100);
  // Sizes the label to the text and the box to the label, three pixels on each side. The label's
  // position is relative to the box: it stays at (3,3) although the box is at (200,100).
  box.SetText(u"abc");
  CView& labelView = *box.Label()->GetView();
  EXPECT_EQ(view.GetWidth(), labelView.GetWidth() + 6);
  EXPECT_EQ(view.GetHeight(), labelView.GetHeight() + 6);
  EXPECT_EQ(labelView.GetLeft(), 3);
  EXPECT_EQ(labelView.GetTop(), 3);
  EXPECT_EQ(box.Label()->Text(), u"abc");
}

// The fixture loads the fonts in its constructor, so the bad bytes have to be passed to it;
// replacing the file in a test would come too late.
class BrokenFontTest : public ControlsFixture {
 protected:
  BrokenFontTest() : ControlsFixture(std::vector<uint8_t>(512, 0xEE)) {}
};

TEST_F(BrokenFontTest, ABrokenFontFileIsSkippedAndTheOthersLoad) {
  // The skipped file leaves no gap: the title font moves up from index 2 to 1, and looking for the
  // missing font gives the first one.
  ASSERT_EQ(GuiFonts().size(), 2u);
  EXPECT_EQ(GuiFonts()[0].file, kGuiFontText);
  EXPECT_EQ(GuiFonts()[1].file, kGuiFontTitle);
  const Guid missing = kGuiFontCjk;
  EXPECT_EQ(GuiFontFind(&missing), GuiFonts()[0].typeface);
}

}  // namespace
