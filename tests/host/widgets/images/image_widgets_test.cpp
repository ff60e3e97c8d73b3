// The image family: the progress bar's length against its track (no wrap, no division by zero), the separator's
// line in the middle in its colour, the state images' hover layer, the labelled state image's placement and font,
// the image button's looks and activation, and the animated image's frames and spin.
#include <gtest/gtest.h>

#include <vector>

#include "tests/host/widgets/attr_list.h"
#include "tests/host/widgets/pointer_page_fixture.h"
#include "tests/host/widgets/recorders.h"
#include "widgets/base/widget_attributes.h"
#include "widgets/images/image_button_widget.h"
#include "widgets/images/image_widget.h"
#include "widgets/images/progress_bar_widget.h"
#include "widgets/images/shape_widget.h"
#include "widgets/images/state_image_text_widget.h"
#include "widgets/images/state_image_widget.h"

namespace {

using attr_list::Half;
using attr_list::List;
using attr_list::Word;

using recorders::RecordingParent;
using recorders::RecordingSink;

// Gives each test a page whose control is a recording parent, so what the widgets report to their
// parent can be read back from parent_->codes.
class ImageWidgetsTest : public pointer_page::PointerPageTest {
 protected:
  ImageWidgetsTest() {
    page_ = &Place(*root_, 0, 0, kPageWidth, kPageHeight);
    page_->SetControl(parent_);
  }
  // The root control is shared by all tests, and one of them changes its scale. Restoring it here
  // works even when a test ends early.
  ~ImageWidgetsTest() override { RootControlGet().scaleY = 1.0; }

  // Creates a widget on the page and applies its attributes. The returned reference outlives the
  // local Ref, so it relies on the page's view tree to keep the widget.
  template <typename Widget>
  Widget& Make(std::initializer_list<attr_list::Entry> attributes) {
    Ref<Widget> widget = MakeRef<Widget>(*page_);
    attributes_.push_back(List(attributes));
    // A list without entries can come back as null, and then nothing is applied.
    if (attributes_.back()) widget->ApplyAttributes(*attributes_.back());
    return *widget;
  }

  Ref<RecordingParent> parent_ = MakeRef<RecordingParent>();
  CView* page_ = nullptr;
  // The lists live as long as the fixture and so as long as the test uses its widgets.
  std::vector<std::unique_ptr<NodeAttr>> attributes_;
};

TEST(ProgressBarLength, IsWholePercentOfTheTrackLessItsEdges) {
  // The percentage is cut to a whole number first and then applied to the track less 2 for its
  // edges: 1 of 3 is 33 percent, and 33 percent of 200 is 66, not 67. A result too large for the
  // return type stops at 2147483647.
  struct Case {
    int32_t track;
    uint32_t value;
    uint32_t maximum;
    int32_t length;
  } const cases[] = {
      {102, 50, 100, 50},
      {102, 100, 100, 100},
      {102, 0, 100, 0},
      {102, 40, 0, 40},                  // no maximum: a percentage
      {202, 1, 3, 66},                   // 33 whole percent of 200
      {102, 200, 100, 200},              // past the maximum: longer than the track
      {1, 50, 100, 0},                   // a track narrower than its edges has no bar
      {102, 0xFFFFFFFF, 1, 2147483647},  // a value whose percentage passes 32 bits does not wrap
  };
  for (const Case& test : cases) {
    EXPECT_EQ(ProgressBarLength(test.track, test.value, test.maximum), test.length)
        << test.track << " " << test.value << "/" << test.maximum;
  }
}

TEST_F(ImageWidgetsTest, ProgressBarShowsItsValueInTheBarColour) {
  auto& bar = Make<CProgressBarWidget>({{WidgetAttrWidth, Word(202)}, {WidgetAttrHeight, Word(12)}});
  EXPECT_EQ(bar.GetView()->GetBackColor(), CProgressBarWidget::kTrackColor);
  // The height of 12 loses one line at the top and one at the bottom.
  EXPECT_EQ(bar.Bar()->GetHeight(), 10);
  // 3 of 4 is 75 percent of the 200 inside the edges, hence 150.
  bar.SetProgress(3, 4);
  EXPECT_EQ(bar.Bar()->GetWidth(), 150);
  EXPECT_EQ(bar.Bar()->GetLeft(), 1);
  EXPECT_EQ(bar.Bar()->GetBackColor(), CProgressBarWidget::kBarColor);
  const std::vector<uint8_t> value = Word(25);
  bar.SetValueText(value);
  // A value given as text counts as a percentage: 25 percent of 200 is 50. The earlier maximum of
  // 4 no longer applies.
  EXPECT_EQ(bar.Bar()->GetWidth(), 50);
}

TEST_F(ImageWidgetsTest, SeparatorLiesAcrossTheMiddleInItsColour) {
  struct Case {
    std::vector<attr_list::Entry> colour;
    uint32_t shown;
  };
  // No colour attribute gives the grey default, a colour of 0 gives white, and another value is
  // taken as it is. Absent and zero are therefore two different cases.
  for (const Case& test : {Case{{}, 0xFF404040}, Case{{{WidgetAttrTextColor, Word(0)}}, 0xFFFFFFFF},
                           Case{{{WidgetAttrTextColor, Word(0xFF1CECFE)}}, 0xFF1CECFE}}) {
    Ref<CShapeWidget> shape = MakeRef<CShapeWidget>(*page_);
    std::unique_ptr<NodeAttr> list =
        List({{WidgetAttrTop, Word(100)}, {WidgetAttrWidth, Word(300)}, {WidgetAttrHeight, Word(20)}});
    for (const attr_list::Entry& entry : test.colour) NodeAttrAppend(list, entry.id, entry.data);
    shape->ApplyAttributes(*list);
    CView& line = *shape->GetChildView();
    EXPECT_EQ(line.GetTextColor(), test.shown);
    // The height came after the top: the line still sits in the middle.
    EXPECT_EQ((RectI{line.GetLeft(), line.GetTop(), line.GetWidth(), line.GetHeight()}), (RectI{0, 10, 300, 2}));
  }
}

TEST_F(ImageWidgetsTest, StateImageWithoutHoverImageKeepsItsHoverLayerTransparent) {
  auto& widget = Make<CStateImageWidget>({{WidgetAttrWidth, Word(80)}, {WidgetAttrHeight, Word(40)}});
  // With no hover image the layer would cover the widget with a plain colour, so it has to stay
  // fully transparent, during a hover too.
  EXPECT_EQ(widget.HoverLayer()->GetAlpha(), 0);
  EXPECT_EQ(widget.HoverLayer()->GetWidth(), 80);
  widget.OnHover({});
  EXPECT_TRUE(widget.Hovered());
  EXPECT_EQ(widget.HoverLayer()->GetBackColor(), CStateImageWidget::kHoverWithoutImageColor);
  EXPECT_EQ(widget.HoverLayer()->GetAlpha(), 0);
  // Hovered again without a leave: the parent must not hear of it twice. In the codes below a
  // hover is 65539 and a leave 65540.
  widget.OnHover({});
  widget.OnLeave({});
  EXPECT_FALSE(widget.Hovered());
  widget.OnHover({});
  // A second hover without a leave reports nothing; after the leave the next hover reports again.
  EXPECT_EQ(parent_->codes, (std::vector<uint32_t>{65539, 65540, 65539}));
}

TEST_F(ImageWidgetsTest, StateImageShowsItsHoverImageAndIgnoresThePointerWhenNotNormal) {
  auto& widget = Make<CStateImageWidget>({{WidgetAttrImageId, Half(2400)}, {WidgetAttrImageIdHover, Half(2401)}});
  // Having a hover image makes the layer opaque from the start; whether the image shows is
  // switched separately by the hover.
  EXPECT_EQ(widget.HoverLayer()->GetAlpha(), 255);
  widget.SetState(ItemState::Normal);
  EXPECT_TRUE(widget.NormalLayer()->GetShowImage());
  widget.OnHover({});
  EXPECT_TRUE(widget.HoverLayer()->GetShowImage());
  widget.OnLeave({});
  // The pointer has left before the state changes, so the hover that follows can only be ignored
  // because of the state. The codes end with the first hover and its leave.
  widget.SetState(ItemState::Disabled);
  widget.OnHover({});
  EXPECT_FALSE(widget.Hovered());
  EXPECT_EQ(parent_->codes, (std::vector<uint32_t>{65539, 65540}));
}

TEST_F(ImageWidgetsTest, LabelledStateImagePlacesItsLabel) {
  struct Case {
    std::vector<attr_list::Entry> place;
    int32_t left;
    int32_t top;
  };
  const std::u16string text = u"42";
  // The value arrives as raw bytes, two for each UTF-16 character, so "42" makes four. The span
  // only points into text, which must outlive its uses.
  const std::span<const uint8_t> bytes{reinterpret_cast<const uint8_t*>(text.data()), text.size() * 2};
  for (const Case& test :
       {Case{{{CStateImageTextWidget::WidgetAttrLabelX, Word(7)}}, 7, -1},
        Case{{{CStateImageTextWidget::WidgetAttrLabelX, Word(7)}, {CStateImageTextWidget::WidgetAttrLabelY, Word(5)}},
             7,
             5}}) {
    Ref<CStateImageTextWidget> widget = MakeRef<CStateImageTextWidget>(*page_);
    std::unique_ptr<NodeAttr> list = List({{WidgetAttrWidth, Word(100)}, {WidgetAttrHeight, Word(40)}});
    for (const attr_list::Entry& entry : test.place) NodeAttrAppend(list, entry.id, entry.data);
    widget->ApplyAttributes(*list);
    widget->SetValueText(bytes);
    CView& label = *widget->Label()->GetView();
    EXPECT_EQ(label.GetLeft(), test.left);
    EXPECT_EQ(label.GetTop(), test.top);
    EXPECT_EQ(widget->Label()->Text(), text);
  }
  // With neither coordinate given the label is centred. The expected place is worked out from the
  // label's own size, so it does not depend on the font's measures.
  auto& centred = Make<CStateImageTextWidget>({{WidgetAttrWidth, Word(103)}, {WidgetAttrHeight, Word(40)}});
  centred.SetValueText(bytes);
  CView& label = *centred.Label()->GetView();
  EXPECT_EQ(label.GetLeft(), 50 - label.GetWidth() / 2);
  EXPECT_EQ(label.GetTop(), 20 - label.GetHeight() / 2);
  // The label's view has to follow the hidden state too, or the text would stay on the screen.
  centred.SetState(ItemState::Hidden);
  EXPECT_FALSE(label.GetVisible());
}

TEST_F(ImageWidgetsTest, LabelledStateImageScalesOnlyItsDefaultFontSize) {
  // The scale has to be set before the widgets are made, as their font sizes are settled while
  // attributes are applied.
  RootControlGet().scaleY = 1.5;
  // The style's size arrives scaled by the tree: it is taken as it is.
  auto& styled = Make<CStateImageTextWidget>({{WidgetAttrFontSize, Word(15)}});
  EXPECT_EQ(styled.Label()->fontSize, 15);
  auto& plain = Make<CStateImageTextWidget>({{WidgetAttrWidth, Word(10)}});
  // Without a size among its attributes the widget scales its default, which comes to 13 at a
  // scale of 1.5.
  EXPECT_EQ(plain.Label()->fontSize, 13);
}

TEST_F(ImageWidgetsTest, ImageButtonLooksAndActivation) {
  auto& button = Make<CImageButtonWidget>({{WidgetAttrImageId, Half(2400)},
                                           {WidgetAttrImageIdFocused, Half(2401)},
                                           {WidgetAttrImageIdHover, Half(2402)},
                                           {WidgetAttrImageIdHoverFocused, Half(2403)}});
  RecordingSink sink;
  GuiItem item{};
  button.SetEventSink(&sink);
  button.SetItemId(&item);
  // Two-layer mode comes before the focus, because the focus decides which layers show.
  button.SetTwoLayerMode(true);
  button.OnFocus();
  // Focused in two-layer mode: both layers show.
  EXPECT_TRUE(button.FirstLayer()->GetShowImage());
  EXPECT_TRUE(button.SecondLayer()->GetShowImage());
  button.OnHover({});
  // Hovered and focused together has an image of its own, so one layer is enough and the second
  // goes dark.
  EXPECT_FALSE(button.SecondLayer()->GetShowImage());
  // A disabled view reports no activation; an enabled one does, by key and by click.
  EXPECT_TRUE(button.OnKey(KeyAction::Enter));
  // Enter counts as handled even though the view is disabled; it just leads to no event.
  EXPECT_TRUE(sink.events.empty());
  button.GetView()->SetEnabled(true);
  EXPECT_TRUE(button.OnKey(KeyAction::Enter));
  button.OnClick({});
  // The disabled state stops the click that follows, so the sink holds two activations: one by
  // key, one by click.
  button.SetState(ItemState::Disabled);
  button.OnClick({});
  EXPECT_EQ(sink.Codes(), (std::vector<WidgetEventCode>{widget_event::kActivated, widget_event::kActivated}));
}

TEST_F(ImageWidgetsTest, AnimatedImageCountsDownItsFrames) {
  struct Case {
    ImageAnimMode mode;
    std::vector<uint16_t> ids;
  };
  // The image numbers run downwards and start again at the highest. Each list holds one full round
  // plus the first image again: six frames make seven entries.
  for (const Case& test :
       {Case{ImageAnimMode::SixFrames, {1844, 1843, 1842, 1841, 1840, 1839, 1844}},
        Case{ImageAnimMode::TenFrames, {1854, 1853, 1852, 1851, 1850, 1849, 1848, 1847, 1846, 1845, 1854}}}) {
    Ref<CImageWidget> image = MakeRef<CImageWidget>(*page_);
    image->SetAnimMode(static_cast<uint32_t>(test.mode));
    EXPECT_EQ(image->StepAnimation().record().durationMs, CImageWidget::kFastStepMs);
    // The first entry is the image shown before any step has run.
    std::vector<uint16_t> shown{image->CurrentImageId()};
    uint64_t lastTick = 0;
    image->SetTickCallback([&lastTick](uint64_t ticks) { lastTick = ticks; });
    image->Animate(true);
    while (shown.size() < test.ids.size()) {
      // One frame as long as one step, so each call advances the image by exactly one.
      Animate(CImageWidget::kFastStepMs, CImageWidget::kFastStepMs);
      shown.push_back(image->CurrentImageId());
    }
    EXPECT_EQ(shown, test.ids);
    // Ticks count steps and not images, so they are one fewer than the entries.
    EXPECT_EQ(lastTick, test.ids.size() - 1);
    // Stopping ends the ticks while lastTick, which the callback writes through a reference, still
    // exists.
    image->Animate(false);
  }
}

TEST_F(ImageWidgetsTest, SpinnerTurnsOnceIn15StepsAndStopsUpright) {
  Ref<CImageWidget> image = MakeRef<CImageWidget>(*page_);
  image->SetSpinImage(2390);
  image->SetAnimMode(static_cast<uint32_t>(ImageAnimMode::Fast));
  image->Animate(true);
  Animate(CImageWidget::kFastStepMs, CImageWidget::kFastStepMs);
  // One step of fifteen: 360 / 15 = 24 degrees.
  EXPECT_EQ(image->Angle(), 24);
  // Fourteen more steps complete the round, and the angle is back at 0 instead of 360.
  Animate(14 * CImageWidget::kFastStepMs, CImageWidget::kFastStepMs);
  EXPECT_EQ(image->Ticks(), 15u);
  EXPECT_EQ(image->Angle(), 0);
  // One step further tilts the image again, so the 0 after stopping is the work of Animate(false)
  // and not left over from the full round.
  Animate(CImageWidget::kFastStepMs, CImageWidget::kFastStepMs);
  image->Animate(false);
  EXPECT_EQ(image->Angle(), 0);
  EXPECT_FALSE(image->Animating());
  EXPECT_EQ(image->CurrentImageId(), 2390);
  // Stopped: further frames change nothing.
  Animate(5 * CImageWidget::kFastStepMs, CImageWidget::kFastStepMs);
  // Stopping has also set the count back to 0, and the later frames did not raise it.
  EXPECT_EQ(image->Ticks(), 0u);
}

TEST_F(ImageWidgetsTest, AnAnimatedImageThatGoesLeavesNoAnimationBehind) {
  Ref<CImageWidget> image = MakeRef<CImageWidget>(*page_);
  image->Animate(true);
  // The slot number is noted while the animation runs, since the widget cannot be asked once it is
  // gone.
  const int32_t slot = image->StepAnimation().record().slot;
  ASSERT_NE(slot, Animation::kNoSlot);
  image.Reset();
  // After the Ref is dropped only the page still holds the widget, and removing its view ends it.
  page_->RemoveChild(*page_->GetLastChild());
  EXPECT_EQ(AnimationManagerGet().SlotAt(static_cast<size_t>(slot)), nullptr);
  // Runs further frames after the widget's end, which would go wrong if the manager still reached
  // for its animation.
  Animate(100, CImageWidget::kFastStepMs);
}

}  // namespace
