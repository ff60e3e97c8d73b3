// `CPointSeriesWidget`, a read-only plot: either a series of samples, one a pixel column, filled beneath with a
// picture and outlined (the processor temperature history), or the curve of a fan's current mode (the processor fan
// on the Brisk page). Its owner writes the samples straight into the widget's buffer.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "widgets/base/widget.h"
#include "widgets/charts/fan_curve_block.h"

// What a series plots and against which full scale.
struct SeriesRange {
  static constexpr size_t kWords = 8;
  static constexpr size_t kKindWord = 0;
  static constexpr size_t kFullScaleWord = 3;
  std::array<uint16_t, kWords> words{};

  // The low byte of the kind: 0 plots the samples, anything else the curve block.
  bool PlotsSamples() const { return (words[kKindWord] & 0xFF) == 0; }
  uint16_t FullScale() const { return words[kFullScaleWord]; }
};

class CPointSeriesWidget final : public CWidgetBase {
 public:
  static constexpr uint32_t kFillImageId = 1838;
  static constexpr uint32_t kSampleLineColor = 0x77FFFFFF;

  explicit CPointSeriesWidget(CView& parent) : CWidgetBase(parent) {}

  void Draw(Canvas& canvas) override;
  void ApplyAttributes(const NodeAttr& first) override;

  // One sample a pixel column, as many as the widget's width; the owner writes them and repaints the widget.
  std::span<uint16_t> Samples() { return std::span(samples_).first(sampleCount_); }
  const SeriesRange& Range() const { return range_; }
  const FanCurveBlock& CurveBlock() const { return block_; }

 private:
  void DrawCurve(Canvas& canvas) const;
  void DrawSamples(Canvas& canvas) const;

  size_t sampleCount_ = 0;
  std::vector<uint16_t> samples_;  // one more than the count
  SeriesRange range_;
  FanCurveBlock block_{};
  int32_t originX_ = 0;
  int32_t originY_ = 0;
  uint32_t lineColor_ = 0;
};
