// `CFanCurveChart`, the editable chart of the fan page: one fan's temperature-to-duty curve for the fan's mode and, in
// the Manual mode, three points that the user drags (kept in order by `FanPointLayout`), with the stored Manual curve
// drawn grey beneath the live one. The end of each drag is reported to the page as an activation. The page builds the
// five points as child widgets; they live in the chart's points layer.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "widgets/base/widget.h"
#include "widgets/charts/fan_curve_block.h"
#include "widgets/charts/fan_point_layout.h"

class CFanCurveChart final : public CWidgetBase, private FanPointLayout::Owner {
 public:
  static constexpr float kStrokeWidth = 2.0f;
  static constexpr uint32_t kCurveColor = 0xFFF2B700;
  static constexpr uint32_t kStoredCurveColor = 0xFFCCCCCC;
  static constexpr uint32_t kLiveCurveColor = 0xFFFF0000;

  explicit CFanCurveChart(CView& parent);
  ~CFanCurveChart() override;

  void Draw(Canvas& canvas) override;
  void OnLeftUp(const PointerAt& event) override;
  bool OnKey(KeyAction) override { return false; }
  void OnNotify(WidgetNotifyCode code) override { NotifyContainer(code); }
  void OnWidthChanged() override;
  void OnHeightChanged() override;
  void ApplyAttributes(const NodeAttr& first) override;
  CView* GetChildView() override { return layer_.Get(); }

  // What the fan page reads and sets beside the operations below.
  FanMode Mode() const { return mode_; }
  FanCurveBlock& CurveBlock() { return block_; }
  bool FanOff() const { return fanOff_; }
  void SetFanOff(bool on) { fanOff_ = on; }
  FanControlVariant ControlVariant() const { return controlVariant_; }
  void SetControlVariant(FanControlVariant variant) { controlVariant_ = variant; }
  uint32_t FanType() const { return fanType_; }
  bool Edited() const { return edited_; }
  void SetEdited(bool on) { edited_ = on; }
  int32_t OriginX() const { return originX_; }
  int32_t OriginY() const { return originY_; }
  FanPointLayout& PointLayout() const { return *layout_; }

 private:
  friend void FanChartSetMode(CFanCurveChart& chart, FanMode mode);
  friend void FanChartSavePoints(CFanCurveChart& chart);
  friend void FanChartRestorePoints(CFanCurveChart& chart);

  // The eight vertices of a curve: up the left edge, through the five points, out to the right edge. The Manual
  // curve leaves out its first point: it starts level with the second, or with the fan off runs along the bottom
  // to the second and rises there.
  std::array<PointF, 8> CurveLine(const FanCurve& curve) const;
  std::array<PointF, 8> ManualLine(const FanCurve& curve) const;
  // The live curve, from where the points lie now.
  FanCurve PointCurve() const;

  // A point moved: the chart paints again where the live line changed, or whole when more than the line did.
  void OnPointsMoved() override;
  // What the last paint drew, to find out where a move changed the picture.
  struct DrawnLines {
    FanMode mode = FanMode::Manual;
    std::array<PointF, 8> stored{};
    std::array<PointF, 8> live{};
  };
  // The area of the view that the live line covered before and covers now, where they differ; none when more than
  // the live line changed since the last paint.
  std::optional<RectF> ChangedArea() const;

  WeakRef<CView> layer_;
  Ref<FanPointLayout> layout_;
  int32_t originX_ = 0;
  int32_t originY_ = 0;
  FanCurveBlock block_{};
  bool fanOff_ = false;
  FanMode mode_ = FanMode::Manual;
  FanControlVariant controlVariant_ = FanControlVariant::Pwm;
  uint32_t fanType_ = 0;
  bool edited_ = false;
  std::optional<DrawnLines> drawn_;
};

// Draws the curve of `mode`; only the Manual mode shows its inner points and lets them be dragged.
void FanChartSetMode(CFanCurveChart& chart, FanMode mode);
// The points' lefts (0-4) and tops (5-9); the entries of missing points stay 0.
std::array<int32_t, 2 * kFanCurvePoints> FanChartGetPoints(const CFanCurveChart& chart);
// The points become the stored Manual curve, with the fan-off flag and the control variant.
void FanChartSavePoints(CFanCurveChart& chart);
// In the Manual mode, the points go back to the stored Manual curve.
void FanChartRestorePoints(CFanCurveChart& chart);
