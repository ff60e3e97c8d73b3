// The fan charts' pixels against the curves' degrees and duties: both ways on the fan page's chart, the Brisk page's
// smaller one, a whole block, and where the point buttons start.
#include "pages/fans/fan_chart_scale.h"

#include <gtest/gtest.h>

namespace {

using Five = std::array<uint32_t, kFanCurvePoints>;

const FanCurve kCurve = {{0, 25, 50, 75, 100}, {0, 51, 128, 255, 255}};
const FanCurve kPixels = {{0, 124, 248, 371, 495}, {246, 197, 123, 0, 0}};

TEST(FanChartScale, DegreesAndDutiesToPixelsAndBack) {
  FanCurve pixels = kCurve;
  FanCurveToChart(pixels, kFanPageChartWidth, kFanPageChartHeight);
  EXPECT_EQ(pixels.x, kPixels.x);
  EXPECT_EQ(pixels.y, kPixels.y);

  const FanCurve back = FanChartToCurve(kPixels);
  EXPECT_EQ(back.x, kCurve.x);
  EXPECT_EQ(back.y, kCurve.y);

  FanCurve small = kCurve;
  FanCurveToChart(small, kBriskChartWidth, kBriskChartHeight);
  EXPECT_EQ(small.x, (Five{0, 59, 118, 177, 236}));
  EXPECT_EQ(small.y, (Five{143, 114, 72, 0, 0}));

  // A point dragged below the drawing area means a standing fan, not a duty that wraps round.
  const FanCurve below = {{0, 0, 0, 0, 0}, {300, 246, 246, 246, 246}};
  EXPECT_EQ(FanChartToCurve(below).y, (Five{0, 0, 0, 0, 0}));
}

TEST(FanChartScale, ABlockTurnsEveryCurveAndThePointsStartOnTheCurve) {
  FanCurveBlock block;
  block.mode = FanMode::Silent;
  for (FanCurve* curve : {&block.standard, &block.turbo, &block.silent, &block.fullSpeed, &block.manual})
    *curve = kCurve;
  block.minimumDuty = 77;
  FanBlockToChart(block);
  for (const FanCurve* curve : {&block.standard, &block.turbo, &block.silent, &block.fullSpeed, &block.manual}) {
    EXPECT_EQ(curve->x, kPixels.x);
    EXPECT_EQ(curve->y, kPixels.y);
  }
  EXPECT_EQ(block.mode, FanMode::Silent);
  EXPECT_EQ(block.minimumDuty, 77u) << "only the curves are pixels";

  // Whole-number arithmetic: a pixel left of the rounded curve at most.
  EXPECT_EQ(FanPointPlaces(kCurve), (std::array<int32_t, 10>{0, 123, 247, 371, 495, 246, 197, 123, 0, 0}));
}

}  // namespace
