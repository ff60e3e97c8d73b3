/*
 * Draws a fan's temperature-to-duty curve and lets the user shape the manual one by dragging
 * points. An attribute brings the curve block; FanChartSetMode picks the curve and shows the
 * draggable points, whose view positions are the live curve. Draw paints the stored manual line
 * with the live line over it and records both in drawn_, which ChangedArea compares with the
 * current points to find the moved segments. Edits stay in the point views until
 * FanChartSavePoints copies them into block_, while FanChartRestorePoints puts the stored ones
 * back.
 */
#include "widgets/charts/fan_curve_chart.h"

#include "gui/controls/root_control.h"
#include "gui/kit/canvas.h"
#include "widgets/base/widget_attributes.h"
#include "widgets/charts/chart_attributes.h"

namespace {

enum MarginIndex : size_t { MarginLeft = 0, MarginTop = 1, MarginRight = 2, MarginBottom = 3 };
// The container parameters that carry the margins, from the first of the eight.
constexpr size_t kFirstMarginParam = 2;

int32_t Scaled(int32_t value, double factor) { return static_cast<int32_t>(value * factor); }

// How far the drawn line reaches from its centre line: half the stroke in the middle, up to the kit's limit of ten
// half strokes where a sharp join is mitred, and a pixel for the smoothing.
constexpr float kMiterReach = 10.0f;
// With a stroke of 2 this would be 10 * 2 / 2 + 1 = 11 pixels.
constexpr float kLineReach = kMiterReach * CFanCurveChart::kStrokeWidth / 2 + 1;

PointF At(int32_t x, int32_t y) { return {static_cast<float>(x), static_cast<float>(y)}; }

}  // namespace

CFanCurveChart::CFanCurveChart(CView& parent) : CWidgetBase(parent) {
  CView& layer = CView::Create(InnerView());
  layer_ = &layer;
  layout_ = MakeRef<FanPointLayout>(layer, static_cast<FanPointLayout::Owner&>(*this));
  layer.SetLayoutObject(layout_);
}

// The layer was given the layout too, so the layout can outlive the chart; without this call it
// would keep a link to a destroyed owner.
CFanCurveChart::~CFanCurveChart() { layout_->ForgetOwner(); }

void CFanCurveChart::OnWidthChanged() {
  CWidgetBase::OnWidthChanged();
  if (CView* layer = layer_.Get()) layer->SetWidth(InnerView().GetWidth());
}

void CFanCurveChart::OnHeightChanged() {
  CWidgetBase::OnHeightChanged();
  if (CView* layer = layer_.Get()) layer->SetHeight(InnerView().GetHeight());
}

void CFanCurveChart::ApplyAttributes(const NodeAttr& first) {
  WidgetApplyAttributes(&first);
  for (const NodeAttr* attr = &first; attr; attr = attr->next.get()) {
    switch (attr->id) {
      case ChartAttrCurveBlock:
        // A block that is too short is ignored and the previous one stays. fanOff_ and
        // controlVariant_ are working copies that FanChartSavePoints writes back; the block's mode
        // is not applied here.
        if (const std::optional<FanCurveBlock> block = FanCurveBlockFromBytes(attr->data)) {
          block_ = *block;
          fanOff_ = block_.fanOff != 0;
          controlVariant_ = block_.controlVariant;
          fanType_ = block_.fanType;
        }
        break;
      case ChartAttrOriginX: originX_ = AttrI32(*attr).value_or(originX_); break;
      case ChartAttrOriginY: originY_ = AttrI32(*attr).value_or(originY_); break;
      default: break;
    }
  }
  const auto margin = [&](MarginIndex side) { return containerParams_[kFirstMarginParam + side]; };
  layout_->SetMargins({Scaled(margin(MarginLeft), GuiScaleX()), Scaled(margin(MarginTop), GuiScaleY()),
                       Scaled(margin(MarginRight), GuiScaleX()), Scaled(margin(MarginBottom), GuiScaleY())});
  if (CView* layer = layer_.Get()) layout_->Layout(*layer);
}

// Extends five points to eight: up the left edge from the baseline, level to the first point,
// through all five, then level to the right. With origins 10 and 5, an inner height of 200 and a
// first point of (20, 150), it starts (10, 195), (10, 155), (30, 155).
std::array<PointF, 8> CFanCurveChart::CurveLine(const FanCurve& curve) const {
  const CView& view = *GetView();
  const int32_t bottom = InnerView().GetHeight() - originY_;
  const auto x = [&](size_t i) { return static_cast<int32_t>(curve.x[i]) + originX_; };
  const auto y = [&](size_t i) { return static_cast<int32_t>(curve.y[i]) + originY_; };
  return {At(originX_, bottom), At(originX_, y(0)), At(x(0), y(0)), At(x(1), y(1)),
          At(x(2), y(2)),       At(x(3), y(3)),     At(x(4), y(4)), At(view.GetWidth() - originX_, y(4))};
}

// Leaves out the first point and gives the second twice to keep eight entries. With origins 10 and
// 5, an inner height of 200 and a second point of (60, 120), the line begins (10, 195), (10, 125),
// (70, 125); with fanOff_ it stays on the baseline longer: (10, 195), (70, 195), (70, 125).
std::array<PointF, 8> CFanCurveChart::ManualLine(const FanCurve& curve) const {
  const CView& view = *GetView();
  const int32_t bottom = InnerView().GetHeight() - originY_;
  const auto x = [&](size_t i) { return static_cast<int32_t>(curve.x[i]) + originX_; };
  const auto y = [&](size_t i) { return static_cast<int32_t>(curve.y[i]) + originY_; };
  const PointF rise = fanOff_ ? At(x(1), bottom) : At(originX_, y(1));
  return {At(originX_, bottom), rise,           At(x(1), y(1)), At(x(1), y(1)),
          At(x(2), y(2)),       At(x(3), y(3)), At(x(4), y(4)), At(view.GetWidth() - originX_, y(4))};
}

FanCurve CFanCurveChart::PointCurve() const {
  const std::array<int32_t, 2 * kFanCurvePoints> points = FanChartGetPoints(*this);
  FanCurve curve;
  for (size_t i = 0; i < kFanCurvePoints; ++i) {
    curve.x[i] = static_cast<uint32_t>(points[i]);
    curve.y[i] = static_cast<uint32_t>(points[kFanCurvePoints + i]);
  }
  return curve;
}

void CFanCurveChart::Draw(Canvas& canvas) {
  // Cleared before any early return, so a pass that does not paint both manual lines leaves no
  // record and the next move repaints the whole view.
  drawn_.reset();
  CWidgetBase::Draw(canvas);
  if (!GetView() || layout_->Points().empty()) return;
  if (mode_ != FanMode::Manual) {
    if (const FanCurve* curve = block_.CurveOf(mode_))
      canvas.DrawPolyline(CurveLine(*curve), kStrokeWidth, kCurveColor);
    return;
  }
  const std::array<PointF, 8> stored = ManualLine(block_.manual);
  canvas.DrawPolyline(stored, kStrokeWidth, kStoredCurveColor);
  if (layout_->Points().size() < kFanCurvePoints) return;
  const std::array<PointF, 8> live = ManualLine(PointCurve());
  canvas.DrawPolyline(live, kStrokeWidth, kLiveCurveColor);
  drawn_ = DrawnLines{.mode = mode_, .stored = stored, .live = live};
}

// No value means that everything must be repainted; an empty area means that no segment moved.
// Comparing the stored line also catches a save that changed it, a new origin or a changed
// fanOff_.
std::optional<RectF> CFanCurveChart::ChangedArea() const {
  if (!drawn_ || mode_ != FanMode::Manual || drawn_->mode != mode_ || layout_->Points().size() < kFanCurvePoints ||
      drawn_->stored != ManualLine(block_.manual))
    return std::nullopt;
  const std::array<PointF, 8> live = ManualLine(PointCurve());
  const auto hull = [](const PointF& a, const PointF& b) {
    return RectF{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  };
  RectF area;
  // If only the third point moves, live[4] differs, so just the segments 3-4 and 4-5 are added,
  // each at its old and new place.
  for (size_t i = 0; i + 1 < live.size(); ++i) {
    const PointF& was = drawn_->live[i];
    const PointF& wasNext = drawn_->live[i + 1];
    if (was == live[i] && wasNext == live[i + 1]) continue;
    // A straight segment has no area: the outset takes up its width and the joins at its ends.
    area = area.Union(hull(was, wasNext).Outset(kLineReach)).Union(hull(live[i], live[i + 1]).Outset(kLineReach));
  }
  return area;
}

void CFanCurveChart::OnPointsMoved() {
  CView* view = GetView();
  if (!view) return;
  if (const std::optional<RectF> area = ChangedArea()) return view->InvalidateArea(*area);
  view->Invalidate();
}

void CFanCurveChart::OnLeftUp(const PointerAt&) {
  if (CView* view = GetView()) view->Invalidate();
  if (CTextBox* tooltip = RootControlGet().Tooltip(); tooltip && tooltip->GetView()) {
    CView& box = *tooltip->GetView();
    box.SetPosition(0, 0);
    box.SetWidth(0);
    box.SetHeight(0);
    box.SetVisible(false);
    box.SendToBack();
    box.Invalidate();
  }
  // Set before the report, so that if its receiver saves the points, the cleared flag is not set
  // again afterwards.
  edited_ = true;
  Report(widget_event::kActivated);
}

void FanChartSetMode(CFanCurveChart& chart, FanMode mode) {
  chart.mode_ = mode;
  const FanPointLayout::PointList points = chart.layout_->Points();
  for (CView* point : points) point->SetVisible(false);
  const bool manual = mode == FanMode::Manual;
  // The inner points only: the first and last stay where the curve begins and ends.
  for (size_t i = 1; manual && i + 1 < points.size(); ++i) points[i]->SetVisible(true);
  chart.layout_->SetDragEnabled(manual);
}

// Lefts fill slots 0 to 4 and tops 5 to 9: a third point at (80, 40) gives out[2] = 80 and out[7]
// = 40. Missing points leave zeros.
std::array<int32_t, 2 * kFanCurvePoints> FanChartGetPoints(const CFanCurveChart& chart) {
  std::array<int32_t, 2 * kFanCurvePoints> out{};
  const FanPointLayout::PointList points = chart.PointLayout().Points();
  for (size_t i = 0; i < points.size() && i < kFanCurvePoints; ++i) {
    out[i] = points[i]->GetLeft();
    out[kFanCurvePoints + i] = points[i]->GetTop();
  }
  return out;
}

// Positions are stored without the origins, which the line builders add when drawing.
void FanChartSavePoints(CFanCurveChart& chart) {
  const FanPointLayout::PointList points = chart.layout_->Points();
  for (size_t i = 0; i < points.size() && i < kFanCurvePoints; ++i) {
    chart.block_.manual.x[i] = static_cast<uint32_t>(points[i]->GetLeft());
    chart.block_.manual.y[i] = static_cast<uint32_t>(points[i]->GetTop());
  }
  chart.block_.fanOff = chart.fanOff_ ? 1 : 0;
  chart.block_.controlVariant = chart.controlVariant_;
  if (chart.mode_ == FanMode::Manual) chart.edited_ = false;
}

void FanChartRestorePoints(CFanCurveChart& chart) {
  if (chart.mode_ != FanMode::Manual) return;
  const FanPointLayout::PointList points = chart.layout_->Points();
  // The stored curve is in order already: the rules would only push the points about while they go back one by one.
  chart.layout_->SetDragEnabled(false);
  for (size_t i = 0; i < points.size() && i < kFanCurvePoints; ++i) {
    points[i]->SetLeft(static_cast<int32_t>(chart.block_.manual.x[i]));
    points[i]->SetTop(static_cast<int32_t>(chart.block_.manual.y[i]));
  }
  chart.layout_->SetDragEnabled(true);
  // Only the positions go back: this save writes the current fanOff_ and controlVariant_ into the
  // block.
  FanChartSavePoints(chart);
  chart.edited_ = false;
}
