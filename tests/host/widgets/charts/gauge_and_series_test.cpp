// The gauge's needle, value text and scale, and the point series' two plots.
#include "gui/nodes/control_nodes.h"
#include "gui/nodes/node_values.h"
#include "tests/host/widgets/charts/charts_fixture.h"
#include "widgets/base/widget_attributes.h"
#include "widgets/charts/chart_attributes.h"
#include "widgets/charts/gauge_widget.h"
#include "widgets/charts/point_series_widget.h"

namespace {

using charts_fixture::Attrs;
using charts_fixture::ChartTest;

constexpr int32_t kLeft = 200;
constexpr int32_t kTop = 100;
constexpr int32_t kSide = 200;

class GaugeTest : public ChartTest {
 protected:
  CGaugeWidget& Gauge(int32_t start, int32_t end) {
    return Make<CGaugeWidget>(Attrs()
                                  .I32(WidgetAttrLeft, kLeft)
                                  .I32(WidgetAttrTop, kTop)
                                  .U32(WidgetAttrWidth, kSide)
                                  .U32(WidgetAttrHeight, kSide)
                                  .I32(GaugeAttrStartAngle, start)
                                  .I32(GaugeAttrEndAngle, end));
  }
  static void Show(CGaugeWidget& gauge, uint16_t value) {
    gauge.SetValueText(std::vector<uint8_t>{static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)});
  }
};

TEST_F(GaugeTest, TheNeedleTurnsOverTheSweepFromItsBaseTurn) {
  struct Case {
    int32_t start;
    int32_t end;
    uint16_t value;
    int32_t rotation;
  };
  const Case cases[] = {
      {0, 0, 450, 90},         // no sweep: the needle stays on its base turn
      {-135, 135, 0, -45},     // the start angle
      {-135, 135, 900, 225},   // full scale: the end angle
      {-135, 135, 1800, 495},  // beyond it, further round
      {-30000, 30000, 65535, static_cast<int32_t>(60000.0 * 65535 / 900 - 30000 + 90)},  // no overflow
  };
  for (const Case& c : cases) {
    CGaugeWidget& gauge = Gauge(c.start, c.end);
    Show(gauge, c.value);
    EXPECT_EQ(gauge.NeedleView()->GetRotation(), c.rotation) << c.start << ".." << c.end << " at " << c.value;
    EXPECT_EQ(gauge.CapView()->GetRotation(), c.rotation);
  }
}

TEST_F(GaugeTest, TheValueReadsInTheFormatAndADisplayModeOfASignedRange) {
  CGaugeWidget& gauge = Gauge(-135, 135);
  gauge.SetValueFormat(value_format::kUnsigned16);
  Show(gauge, 450);
  EXPECT_EQ(std::u16string(gauge.ValueLabel().Text()), u"450");

  // The tree hands the record first and names the format after it.
  auto range = std::make_unique<RangeData>(node_data::kSigned16);
  range->display = RangeData::Display::Hex;
  gauge.SetData(std::move(range));
  gauge.SetValueFormat(value_format::kSigned16);
  Show(gauge, 450);
  EXPECT_EQ(std::u16string(gauge.ValueLabel().Text()), u"1C2");
}

TEST_F(GaugeTest, TheScaleStartsWithAMajorTickOnTheStartAngle) {
  // Turned a quarter round by the base turn, the first tick points right from the centre at the ring's radius.
  const int32_t ring = static_cast<int32_t>(kSide * (1.0 - CGaugeWidget::kRingFactor) * 0.5);
  const int32_t tickX = kLeft + kSide - ring - CGaugeWidget::kMajorTickLength / 2;
  const int32_t tickY = kTop + kSide / 2;
  for (const int32_t end : {0, 360}) {
    CGaugeWidget& gauge = Gauge(0, end);
    Frame();
    EXPECT_EQ(Screen(tickX, tickY), CGaugeWidget::kMajorTickColor & 0xFFFFFF) << end;
    // A quarter further round (seen from the screen, at the bottom): another major tick, or none without a sweep.
    const uint32_t below = Screen(kLeft + kSide / 2, kTop + kSide - ring - CGaugeWidget::kMajorTickLength / 2);
    if (end == 0) {
      EXPECT_NE(below, CGaugeWidget::kMajorTickColor & 0xFFFFFF);
    } else {
      EXPECT_EQ(below, CGaugeWidget::kMajorTickColor & 0xFFFFFF);
    }
    container_->RemoveChild(*gauge.GetView());
  }
}

class PointSeriesTest : public ChartTest {
 protected:
  CPointSeriesWidget& Series(const SeriesRange& range, const FanCurveBlock& block = {}) {
    return Make<CPointSeriesWidget>(Attrs()
                                        .I32(WidgetAttrLeft, kLeft)
                                        .I32(WidgetAttrTop, kTop)
                                        .U32(WidgetAttrWidth, 236)
                                        .U32(WidgetAttrHeight, 143)
                                        .Struct(ChartAttrRange, range)
                                        .Struct(ChartAttrCurveBlock, block)
                                        .U32(ChartAttrLineColor, 0xFF1CECFE));
  }
};

TEST_F(PointSeriesTest, TheCurveKindDrawsTheModesCurveInTheLineColour) {
  FanCurveBlock block;
  block.mode = FanMode::Turbo;
  block.turbo = {{20, 60, 100, 140, 180}, {120, 100, 80, 60, 40}};
  CPointSeriesWidget& series = Series({.words = {1, 0, 0, 100}}, block);
  EXPECT_EQ(series.Samples().size(), 236u);
  Frame();
  EXPECT_EQ(Screen(kLeft + 220, kTop + 40), 0x1CECFEu);  // level from the last point to the right edge
}

TEST_F(PointSeriesTest, TheSampleKindOutlinesTheSamplesAndAFullScaleOfNothingPlotsNothing) {
  for (const uint16_t fullScale : {uint16_t{100}, uint16_t{0}}) {
    CPointSeriesWidget& series = Series({.words = {0, 0, 0, fullScale}});
    for (uint16_t& sample : series.Samples()) sample = 50;
    series.GetView()->Invalidate();
    Frame();
    // Half of 143 pixels down from the top: 72 up from the bottom.
    const uint32_t line = Screen(kLeft + 100, kTop + 143 - 71);
    if (fullScale != 0) {
      EXPECT_NE(line, Screen(kLeft + 100, kTop + 20)) << "a line where the samples are";
    } else {
      EXPECT_EQ(line, Screen(kLeft + 100, kTop + 20));
    }
    container_->RemoveChild(*series.GetView());
  }
}

}  // namespace
