// The fan-curve chart with five point buttons in its points layer, as the fan page builds it: which points each mode
// shows, the order the points keep while the pointer drags them, the readout, the end of a drag, the stored curve's
// snapshot, and the curves on the screen.
#include "widgets/charts/fan_curve_chart.h"

#include <tuple>

#include "gui/controls/root_control.h"
#include "gui/view/surface.h"
#include "tests/host/widgets/charts/charts_fixture.h"
#include "widgets/base/widget_attributes.h"
#include "widgets/charts/chart_attributes.h"
#include "widgets/text/button_widget.h"

namespace {

using charts_fixture::Attrs;
using charts_fixture::ChartTest;

constexpr int32_t kChartLeft = 100;
constexpr int32_t kChartTop = 100;
constexpr int32_t kOrigin = 10;
constexpr int32_t kPointSide = 21;
constexpr uint32_t kActivated = 9;
constexpr float kChartArea = 515.0f * 266.0f;

// The pixels of two pictures of the chart that differ by more than the smoothing of a line does from one stroke to
// the next: the kit's coverage of an edge pixel depends a little on the rest of the path.
size_t Unlike(const std::vector<Pixel>& a, const std::vector<Pixel>& b) {
  constexpr int kSmoothing = 24;
  constexpr int kChannelBits = 8;
  constexpr int kChannels = 4;
  constexpr Pixel kChannelMask = 0xFF;
  size_t unlike = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    for (int channel = 0; channel < kChannels; ++channel) {
      const int shift = channel * kChannelBits;
      const int difference =
          static_cast<int>((a[i] >> shift) & kChannelMask) - static_cast<int>((b[i] >> shift) & kChannelMask);
      if (std::abs(difference) > kSmoothing) {
        ++unlike;
        break;
      }
    }
  }
  return unlike + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

// The Manual curve in chart pixels: the hidden first point low on the left, the hidden last one high on the right.
constexpr std::array<uint32_t, 5> kManualX = {0, 100, 200, 300, 474};
constexpr std::array<uint32_t, 5> kManualY = {240, 200, 150, 100, 20};

FanCurveBlock Block() {
  FanCurveBlock block;
  block.fanType = 14;
  block.mode = FanMode::Manual;
  block.standard = {{0, 100, 200, 300, 400}, {200, 180, 120, 60, 30}};
  block.manual = {kManualX, kManualY};
  return block;
}

class FanChartTest : public ChartTest {
 protected:
  FanChartTest() {
    RootControlGet().SetTooltip(&CTextBox::Create(*root_, 1.0f));
    CursorControlInit(*root_);
  }
  ~FanChartTest() override {
    RootControlGet().SetTooltip(nullptr);
    RenderManager::Get().SetCursorView(nullptr);
  }

  // The chart and its five points where the Manual curve has them, in the Manual mode.
  CFanCurveChart& Chart() {
    CFanCurveChart& chart = Make<CFanCurveChart>(Attrs()
                                                     .I32(WidgetAttrLeft, kChartLeft)
                                                     .I32(WidgetAttrTop, kChartTop)
                                                     .U32(WidgetAttrWidth, 515)
                                                     .U32(WidgetAttrHeight, 266)
                                                     .I32(ChartAttrOriginX, kOrigin)
                                                     .I32(ChartAttrOriginY, kOrigin)
                                                     .Struct(ChartAttrCurveBlock, Block()));
    for (size_t i = 0; i < kFanCurvePoints; ++i) {
      Make<CButtonWidget>(Attrs()
                              .I32(WidgetAttrLeft, static_cast<int32_t>(kManualX[i]))
                              .I32(WidgetAttrTop, static_cast<int32_t>(kManualY[i]))
                              .U32(WidgetAttrWidth, kPointSide)
                              .U32(WidgetAttrHeight, kPointSide),
                          chart.GetChildView());
    }
    FanChartSetMode(chart, FanMode::Manual);
    events_.events.clear();
    return chart;
  }
  static CView& Point(const CFanCurveChart& chart, size_t i) { return *chart.PointLayout().Points().at(i); }
  // Drags point `i` by the pointer from its middle by (dx, dy), in steps, and lets go.
  void Drag(const CFanCurveChart& chart, size_t i, int32_t dx, int32_t dy, bool release = true) {
    const CView& point = Point(chart, i);
    const int32_t x = point.GetAbsoluteX() + kPointSide / 2;
    const int32_t y = point.GetAbsoluteY() + kPointSide / 2;
    MoveTo(x, y);
    Press(x, y);
    constexpr int kSteps = 4;
    for (int step = 1; step <= kSteps; ++step) MoveTo(x + dx * step / kSteps, y + dy * step / kSteps);
    if (release) Release(x + dx, y + dy);
  }
  static std::vector<int32_t> Tops(const CFanCurveChart& chart) {
    const auto points = FanChartGetPoints(chart);
    return {points.begin() + kFanCurvePoints, points.end()};
  }
  static int32_t Left(const CFanCurveChart& chart, size_t i) { return FanChartGetPoints(chart)[i]; }
};

TEST_F(FanChartTest, OnlyTheManualModeShowsItsInnerPointsAndLetsThemBeDragged) {
  CFanCurveChart& chart = Chart();
  std::vector<bool> shown;
  for (CView* point : chart.PointLayout().Points()) shown.push_back(point->GetVisible());
  EXPECT_EQ(shown, (std::vector<bool>{false, true, true, true, false}));

  FanChartSetMode(chart, FanMode::Standard);
  for (CView* point : chart.PointLayout().Points()) EXPECT_FALSE(point->GetVisible());
  // Not shown, not hit: the drag takes nothing, and restoring leaves the points where they are.
  Point(chart, 2).SetTop(60);
  Drag(chart, 2, 40, 40);
  FanChartRestorePoints(chart);
  EXPECT_EQ(Left(chart, 2), 200);
  EXPECT_EQ(Tops(chart)[2], 60);
}

TEST_F(FanChartTest, AnInnerPointKeepsFiveDegreesFromItsNeighboursAndDoesNotPassTheEnds) {
  CFanCurveChart& chart = Chart();
  // Point 2's right edge into point 3: 5 degrees below point 3 (300 px is 61 degrees, 56 degrees is 277 px).
  Drag(chart, 2, 85, 0);
  EXPECT_EQ(Left(chart, 2), 277);
  // Point 1 left of the first point: on the first point's temperature.
  Drag(chart, 1, -120, 0);
  EXPECT_EQ(Left(chart, 1), 0);
  // Point 3 into point 2 from the right: 5 degrees above point 2 (277 px is 56 degrees, 61 degrees is 302 px).
  Drag(chart, 3, -60, 0);
  EXPECT_EQ(Left(chart, 3), 302);
}

TEST_F(FanChartTest, TheDutyNeverFallsFromLeftToRightNorLeavesTheEndPoints) {
  struct Case {
    size_t point;
    int32_t dy;
    std::vector<int32_t> tops;
  };
  const Case cases[] = {
      {1, -120, {240, 80, 80, 80, 20}},    // point 1 above 2 and 3 raises them
      {3, 120, {240, 220, 220, 220, 20}},  // point 3 below 1 and 2 lowers them
      {2, 200, {240, 240, 240, 100, 20}},  // no lower than the first point, however far down
      {2, -200, {240, 200, 20, 20, 20}},   // no higher than the last point
  };
  for (const Case& c : cases) {
    CFanCurveChart& chart = Chart();
    Drag(chart, c.point, 0, c.dy);
    EXPECT_EQ(Tops(chart), c.tops) << c.point << " by " << c.dy;
    container_->RemoveChild(*chart.GetView());
  }
}

TEST_F(FanChartTest, TheReadoutFollowsTheDragAndTheReleaseEndsItAndReports) {
  CFanCurveChart& chart = Chart();
  Drag(chart, 2, 0, -50, false);
  CTextBox& tooltip = *RootControlGet().Tooltip();
  EXPECT_TRUE(tooltip.GetView()->GetVisible());
  // Point 2 at 200 px is 40 degrees; its top of 100 is (246 - 100) / 246, 59 % duty.
  EXPECT_EQ(std::u16string(tooltip.Text()), u"Temperature: 40\u00B0C\nFan Power Duty: 59%");
  EXPECT_FALSE(chart.Edited());
  Release(Point(chart, 2).GetAbsoluteX(), Point(chart, 2).GetAbsoluteY());
  EXPECT_FALSE(tooltip.GetView()->GetVisible());
  EXPECT_TRUE(chart.Edited());
  EXPECT_EQ(Codes(), std::vector<uint32_t>{kActivated});
}

TEST_F(FanChartTest, NoReadoutWhereItWouldNotFitBesideTheScreensEdge) {
  CFanCurveChart& chart = Chart();
  chart.GetView()->SetLeft(kScreenWidth - 300);
  Drag(chart, 3, 60, 0, false);  // the pointer ends 90 pixels from the right edge
  EXPECT_FALSE(RootControlGet().Tooltip()->GetView()->GetVisible());
  Release(0, 0);
}

TEST_F(FanChartTest, SavingTakesThePointsAsTheStoredCurveAndRestoringBringsThemBack) {
  CFanCurveChart& chart = Chart();
  Drag(chart, 1, 0, -30);
  ASSERT_TRUE(chart.Edited());
  FanChartRestorePoints(chart);
  EXPECT_EQ(Tops(chart), (std::vector<int32_t>{240, 200, 150, 100, 20}));
  EXPECT_FALSE(chart.Edited());

  Drag(chart, 1, 0, -30);
  chart.SetFanOff(true);
  FanChartSavePoints(chart);
  EXPECT_FALSE(chart.Edited());
  EXPECT_EQ(chart.CurveBlock().manual.y[1], 170u);
  EXPECT_EQ(chart.CurveBlock().fanOff, 1);
  Point(chart, 1).SetTop(60);
  FanChartRestorePoints(chart);
  EXPECT_EQ(Tops(chart)[1], 170);
}

TEST_F(FanChartTest, DrawsTheModesCurveOrTheStoredAndTheLiveManualCurve) {
  CFanCurveChart& chart = Chart();
  // The Manual line runs level from the left edge to point 1, and from the last point to the right edge.
  const auto screenY = [](int32_t top) { return kChartTop + kOrigin + top; };
  const int32_t left = kChartLeft + kOrigin + 50;
  const int32_t right = kChartLeft + 500;
  Frame();
  EXPECT_EQ(Screen(left, screenY(200)), 0xFF0000u);  // the live curve over the stored one
  EXPECT_EQ(Screen(right, screenY(20)), 0xFF0000u);
  Drag(chart, 1, 0, 30);
  Frame();
  EXPECT_EQ(Screen(left, screenY(200)), 0xCCCCCCu);  // the stored curve where it was
  EXPECT_EQ(Screen(left, screenY(230)), 0xFF0000u);  // the live one where the point is now

  FanChartSetMode(chart, FanMode::Standard);
  chart.GetView()->Invalidate();
  Frame();
  EXPECT_EQ(Screen(right, screenY(30)), 0xF2B700u);  // the Standard curve's last duty
  EXPECT_NE(Screen(right, screenY(20)), 0xFF0000u);
  EXPECT_NE(Screen(left, screenY(230)), 0xFF0000u);
}

TEST_F(FanChartTest, ADragRepaintsOnlyAroundTheMovedLineAndLeavesTheChartAsAWholePaintWould) {
  CFanCurveChart& chart = Chart();
  CView& view = *chart.GetView();
  Frame();
  const auto pixels = [&] {
    const std::span<const Pixel> surface = view.GetSurface()->GetBitmap().Pixels();
    return std::vector<Pixel>(surface.begin(), surface.end());
  };
  // Point 2 up and down, and point 1 across into point 0, a frame at every step as the main loop draws them. The
  // release repaints the chart whole, so it is compared while the pointer still holds the point.
  for (const auto& [point, dx, dy] : {std::tuple{2, 0, -40}, std::tuple{2, 15, 70}, std::tuple{1, -120, -10}}) {
    const CView& moved = Point(chart, point);
    const int32_t x = moved.GetAbsoluteX() + kPointSide / 2;
    const int32_t y = moved.GetAbsoluteY() + kPointSide / 2;
    MoveTo(x, y);
    Press(x, y);
    Frame();
    constexpr int kSteps = 10;
    for (int step = 1; step <= kSteps; ++step) {
      MoveTo(x + dx * step / kSteps, y + dy * step / kSteps);
      RenderManager::Get().PaintPass();
      float composed = 0;
      for (const RectF& area : RenderManager::Get().DirtyRects()) composed += area.Width() * area.Height();
      EXPECT_LT(composed, kChartArea / 2) << point << " at step " << step;
      RenderManager::Get().ComposePass();
    }
    const std::vector<Pixel> dragged = pixels();
    view.Invalidate();
    Frame();
    EXPECT_EQ(Unlike(dragged, pixels()), 0u) << point;
    Release(x + dx, y + dy);
    Frame();
  }
}

}  // namespace
