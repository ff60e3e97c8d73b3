// What it costs a dragged point of the fan chart to follow the pointer, against what a focus move between two
// buttons costs. On the fan page's 515 x 266 chart with its five points in the Manual mode, each step of the drag is
// one pointer poll one pixel on and the frame it draws; each focus move hands the focus to the other of two mode
// buttons and draws the frame. A drag step may take at most as long as a focus move.
//
//   build/bench/fan_drag_bench      prints the times and their ratio; exits with 1 when a drag step costs more
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "tests/host/widgets/charts/charts_fixture.h"
#include "widgets/base/widget_attributes.h"
#include "widgets/charts/chart_attributes.h"
#include "widgets/charts/fan_curve_chart.h"
#include "widgets/text/button_widget.h"

namespace {

using charts_fixture::Attrs;
using Clock = std::chrono::steady_clock;

constexpr int kSteps = 200;
constexpr double kMostRatio = 1.0;
constexpr int32_t kChartLeft = 325;
constexpr int32_t kChartTop = 244;
constexpr uint32_t kChartWidth = 515;
constexpr uint32_t kChartHeight = 266;
constexpr int32_t kOrigin = 10;
constexpr int32_t kPointSide = 21;
constexpr uint32_t kButtonWidth = 80;
constexpr uint32_t kButtonHeight = 47;
constexpr int32_t kButtonTop = 544;
// A mode button's fill, raised and focused: the focus move repaints both buttons.
constexpr uint32_t kRaised = 0xFF1C2430;
constexpr uint32_t kAccent = 0xFF1CECFE;
constexpr int32_t kFirstButtonLeft = 334;
constexpr int32_t kSecondButtonLeft = 417;
// The middle point moves up and down this far about where it starts.
constexpr int32_t kSwing = 20;
constexpr size_t kMiddlePoint = 2;

FanCurveBlock ManualBlock() {
  FanCurveBlock block;
  block.mode = FanMode::Manual;
  block.manual = {{0, 100, 200, 300, 474}, {240, 200, 150, 100, 20}};
  return block;
}

class Bench final : public charts_fixture::ChartTest {
 public:
  void TestBody() override {}

  double FocusMove() {
    CButtonWidget& first = Button(kFirstButtonLeft);
    CButtonWidget& second = Button(kSecondButtonLeft);
    // As a page's focusable rows are.
    for (CButtonWidget* button : {&first, &second}) Focus().Register(*button->GetView(), true);
    Frame();
    const auto start = Clock::now();
    for (int step = 0; step < kSteps; ++step) {
      CView& next = *(step % 2 ? first : second).GetView();
      Focus().SetFocus(next);
      if (Focus().FocusedView() != &next) {
        std::printf("the focus did not move\n");
        std::exit(2);
      }
      Frame();
    }
    return Seconds(Clock::now() - start) / kSteps;
  }

  double DragStep() {
    CFanCurveChart& chart = Make<CFanCurveChart>(Attrs()
                                                     .I32(WidgetAttrLeft, kChartLeft)
                                                     .I32(WidgetAttrTop, kChartTop)
                                                     .U32(WidgetAttrWidth, kChartWidth)
                                                     .U32(WidgetAttrHeight, kChartHeight)
                                                     .I32(ChartAttrOriginX, kOrigin)
                                                     .I32(ChartAttrOriginY, kOrigin)
                                                     .Struct(ChartAttrCurveBlock, ManualBlock()));
    const FanCurveBlock block = ManualBlock();
    for (size_t i = 0; i < kFanCurvePoints; ++i)
      Make<CButtonWidget>(Attrs()
                              .I32(WidgetAttrLeft, static_cast<int32_t>(block.manual.x[i]))
                              .I32(WidgetAttrTop, static_cast<int32_t>(block.manual.y[i]))
                              .U32(WidgetAttrWidth, kPointSide)
                              .U32(WidgetAttrHeight, kPointSide),
                          chart.GetChildView());
    FanChartSetMode(chart, FanMode::Manual);
    Frame();
    const CView& point = *chart.PointLayout().Points().at(kMiddlePoint);
    const int32_t x = point.GetAbsoluteX() + kPointSide / 2;
    const int32_t y = point.GetAbsoluteY() + kPointSide / 2;
    MoveTo(x, y);
    Press(x, y);
    Frame();
    const auto start = Clock::now();
    for (int step = 0; step < kSteps; ++step) {
      // Up and back down, a pixel a step.
      const int32_t phase = step % (4 * kSwing);
      const int32_t offset = phase < 2 * kSwing ? phase - kSwing : 3 * kSwing - phase;
      MoveTo(x, y + offset);
      Frame();
    }
    const double each = Seconds(Clock::now() - start) / kSteps;
    Release(x, y);
    return each;
  }

 private:
  static double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }
  CButtonWidget& Button(int32_t left) {
    return Make<CButtonWidget>(Attrs()
                                   .I32(WidgetAttrLeft, left)
                                   .I32(WidgetAttrTop, kButtonTop)
                                   .U32(WidgetAttrWidth, kButtonWidth)
                                   .U32(WidgetAttrHeight, kButtonHeight)
                                   .U32(WidgetAttrDrawFill, 1)
                                   .U32(WidgetAttrStateFillColors, kRaised)
                                   .U32(WidgetAttrStateFillColors + 1, kAccent));
  }
};

}  // namespace

int main() {
  double focus = 0;
  double drag = 0;
  {
    Bench bench;
    focus = bench.FocusMove();
  }
  {
    Bench bench;
    drag = bench.DragStep();
  }
  const double ratio = drag / focus;
  std::printf("focus move between two buttons: %.3f ms\n", focus * 1e3);
  std::printf("drag step of a chart point:     %.3f ms (%.2f times)\n", drag * 1e3, ratio);
  if (ratio > kMostRatio) {
    std::printf("a dragged point takes longer to follow the pointer than a focus move\n");
    return 1;
  }
  return 0;
}
