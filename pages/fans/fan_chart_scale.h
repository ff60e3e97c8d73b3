// The fan charts' pixels and the fan curves' degrees and duties in each other's terms. A chart draws a curve in a
// drawing area of its own size, x from the area's left edge and y from its top edge; the fan page's editable chart
// has a drawing area of 495 x 246 pixels, the Brisk page's small one of 236 x 143.
#pragma once

#include <array>
#include <cstdint>

#include "widgets/charts/fan_curve_block.h"

inline constexpr uint32_t kFanPageChartWidth = 495;
inline constexpr uint32_t kFanPageChartHeight = 246;
inline constexpr uint32_t kBriskChartWidth = 236;
inline constexpr uint32_t kBriskChartHeight = 143;

// Degrees (0-100) and duties (0-255) to pixels of a W x H area; the highest duty is the top edge.
void FanCurveToChart(FanCurve& curve, uint32_t width, uint32_t height);
// Pixels of the fan page's chart back to degrees and duties; a point below the area's bottom edge runs at duty 0.
FanCurve FanChartToCurve(const FanCurve& pixels);
// Every curve of the block (Standard, Turbo, Silent, Full Speed, Manual) to the fan page's chart pixels.
void FanBlockToChart(FanCurveBlock& block);
// Where the fan page's point buttons start for a curve of degrees and duties: their lefts, then their tops.
std::array<int32_t, 2 * kFanCurvePoints> FanPointPlaces(const FanCurve& curve);
