/*
 * Draws one of two pictures, chosen by the range: a line of samples with a picture filling the
 * area below it, or the fan curve of the block's current mode. `ApplyAttributes` stores the range,
 * the curve block, the origin and the colour, and sizes the sample buffer from the width; `Draw`
 * then picks the path. Both paths rely on `Draw` having checked that the view exists.
 */
#include "widgets/charts/point_series_widget.h"

#include "gui/kit/canvas.h"
#include "gui/view/view_images.h"
#include "widgets/base/widget_attributes.h"
#include "widgets/charts/chart_attributes.h"

namespace {

// The thinnest line the canvas draws.
constexpr float kHairline = 0.0f;

PointF At(int32_t x, int32_t y) { return {static_cast<float>(x), static_cast<float>(y)}; }

std::optional<SeriesRange> RangeFromBytes(std::span<const uint8_t> bytes) {
  SeriesRange range;
  // Too few bytes give no range, and the caller keeps its old one; surplus bytes are ignored.
  // Words are read low byte first: 10 27 is 0x2710, or 10000.
  if (bytes.size() < sizeof(range.words)) return std::nullopt;
  for (size_t i = 0; i < SeriesRange::kWords; ++i)
    range.words[i] = static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  return range;
}

}  // namespace

void CPointSeriesWidget::ApplyAttributes(const NodeAttr& first) {
  WidgetApplyAttributes(&first);
  for (const NodeAttr* attr = &first; attr; attr = attr->next.get()) {
    switch (attr->id) {
      case WidgetAttrWidth:
        if (const std::optional<int32_t> width = AttrI32(*attr)) {
          // One sample for each pixel of width. A new width also clears the samples to 0, and a
          // width of zero or less leaves none, so that `DrawSamples` draws nothing.
          sampleCount_ = *width > 0 ? static_cast<size_t>(*width) : 0;
          samples_.assign(sampleCount_ == 0 ? 0 : sampleCount_ + 1, 0);
        }
        break;
      case ChartAttrCurveBlock: block_ = FanCurveBlockFromBytes(attr->data).value_or(block_); break;
      case ChartAttrOriginX: originX_ = AttrI32(*attr).value_or(originX_); break;
      case ChartAttrOriginY: originY_ = AttrI32(*attr).value_or(originY_); break;
      case ChartAttrRange: range_ = RangeFromBytes(attr->data).value_or(range_); break;
      case ChartAttrLineColor: lineColor_ = AttrU32(*attr).value_or(lineColor_); break;
      default: break;
    }
  }
  if (CView* view = GetView()) view->SetShowImage(true);
}

void CPointSeriesWidget::Draw(Canvas& canvas) {
  CWidgetBase::Draw(canvas);
  if (!GetView()) return;
  if (range_.PlotsSamples()) return DrawSamples(canvas);
  DrawCurve(canvas);
}

void CPointSeriesWidget::DrawCurve(Canvas& canvas) const {
  const FanCurve* stored = block_.CurveOf(block_.mode);
  if (!stored) return;
  // A copy, as the first point is changed for drawing only and the stored block must keep its own.
  FanCurve curve = *stored;
  // The Manual curve's first point is not its own: the line starts level with the second.
  if (block_.mode == FanMode::Manual) curve.y[0] = curve.y[1];
  const CView& view = *GetView();
  const auto x = [&](size_t i) { return static_cast<int32_t>(curve.x[i]) + originX_; };
  const auto y = [&](size_t i) { return static_cast<int32_t>(curve.y[i]) + originY_; };
  // Up the left edge, through the five points and level out to the right edge. The origin insets
  // both sides: with an origin of 10, a view 495 wide has its line end at 485.
  const PointF line[] = {At(originX_, view.GetHeight() - originY_),
                         At(originX_, y(0)),
                         At(x(0), y(0)),
                         At(x(1), y(1)),
                         At(x(2), y(2)),
                         At(x(3), y(3)),
                         At(x(4), y(4)),
                         At(view.GetWidth() - originX_, y(4))};
  canvas.DrawPolyline(line, kHairline, lineColor_);
}

void CPointSeriesWidget::DrawSamples(Canvas& canvas) const {
  // Without a full scale there is nothing to plot against.
  const int32_t fullScale = range_.FullScale();
  if (sampleCount_ == 0 || fullScale == 0) return;
  const CView& view = *GetView();
  const int32_t height = view.GetHeight();
  std::vector<PointF> line;
  line.reserve(sampleCount_ + 1);
  for (size_t i = 0; i < sampleCount_; ++i)
    line.push_back(At(static_cast<int32_t>(i), height - height * samples_[i] / fullScale));

  // The area under the line, filled with the picture.
  std::vector<PointF> area;
  area.reserve(sampleCount_ + 2);
  // The two bottom corners close the line into a polygon; they share their x with the first and
  // last samples, so its sides are vertical.
  area.push_back(At(0, height));
  area.insert(area.end(), line.begin(), line.end());
  area.push_back(At(static_cast<int32_t>(sampleCount_) - 1, height));
  ViewImageSource* images = GetViewImageSource();
  const WidgetImageRef& source = images_.sources[LookIndex(LookState::Normal)];
  // Without an image source or the picture, only the fill is left out; the line is still drawn.
  if (Ref<Picture> picture = images ? images->ImageGetById(source.source, kFillImageId) : nullptr) {
    const Bitmap& bitmap = picture->GetBitmap();
    canvas.Save();
    canvas.ClipPolygon(area);
    // The picture is stretched over the whole view and the clip shows just the part under the
    // line.
    canvas.DrawBitmapRect(bitmap, {0, 0, picture->Width(), picture->Height()},
                          {0, 0, static_cast<float>(view.GetWidth()), static_cast<float>(height)});
    // Drops the clip before the line is drawn, or the polygon's edge would cut into it.
    canvas.Restore();
  }
  canvas.DrawPolyline(line, kHairline, kSampleLineColor);
}
