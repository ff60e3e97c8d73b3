#include "pages/fans/fan_chart_scale.h"

#include <algorithm>

namespace {

constexpr float kPercent = 100.0f;
constexpr float kFullDuty = 255.0f;
constexpr float kHalf = 0.5f;

// A duty as a whole percentage, rounded.
uint32_t PercentOf(uint32_t duty) {
  return static_cast<uint32_t>(static_cast<float>(duty) * kPercent / kFullDuty + kHalf);
}

}  // namespace

void FanCurveToChart(FanCurve& curve, uint32_t width, uint32_t height) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  for (size_t i = 0; i < kFanCurvePoints; ++i) {
    curve.x[i] = static_cast<uint32_t>(w * static_cast<float>(curve.x[i]) / kPercent + kHalf);
    const float percent = static_cast<float>(std::min(PercentOf(curve.y[i]), static_cast<uint32_t>(kPercent)));
    curve.y[i] = static_cast<uint32_t>(h - percent * h / kPercent + kHalf);
  }
}

FanCurve FanChartToCurve(const FanCurve& pixels) {
  constexpr float w = static_cast<float>(kFanPageChartWidth), h = static_cast<float>(kFanPageChartHeight);
  FanCurve curve;
  for (size_t i = 0; i < kFanCurvePoints; ++i) {
    curve.x[i] = static_cast<uint32_t>(static_cast<float>(pixels.x[i]) * kPercent / w + kHalf);
    const float above = static_cast<float>(kFanPageChartHeight - std::min(pixels.y[i], kFanPageChartHeight));
    const auto percent = static_cast<uint32_t>(above * kPercent / h + kHalf);
    curve.y[i] = static_cast<uint32_t>(static_cast<float>(percent) * kFullDuty / kPercent + kHalf);
  }
  return curve;
}

void FanBlockToChart(FanCurveBlock& block) {
  for (FanCurve* curve : {&block.standard, &block.turbo, &block.silent, &block.fullSpeed, &block.manual})
    FanCurveToChart(*curve, kFanPageChartWidth, kFanPageChartHeight);
}

std::array<int32_t, 2 * kFanCurvePoints> FanPointPlaces(const FanCurve& curve) {
  constexpr auto kPercentWhole = static_cast<uint32_t>(kPercent);
  std::array<int32_t, 2 * kFanCurvePoints> places{};
  for (size_t i = 0; i < kFanCurvePoints; ++i) {
    places[i] = static_cast<int32_t>(curve.x[i] * kFanPageChartWidth / kPercentWhole);
    const uint32_t percent = std::min(PercentOf(curve.y[i]), kPercentWhole);
    places[kFanCurvePoints + i] =
        static_cast<int32_t>(kFanPageChartHeight - percent * kFanPageChartHeight / kPercentWhole);
  }
  return places;
}
