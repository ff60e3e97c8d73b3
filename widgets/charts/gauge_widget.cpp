/*
 * Paints a round dial and turns its needle and cap to a 16-bit value. The constructor makes the
 * needle, the cap and the value text as child views, the size handlers fit them to the content,
 * and `ApplyAttributes` takes in the pictures and the two angles of the sweep. `SetValueText` maps
 * the value onto that sweep and `Draw` paints the tick scale from the same angles, so needle and
 * numbers agree on one full scale of 900.
 */
#include "widgets/charts/gauge_widget.h"

#include "gui/kit/canvas.h"
#include "gui/kit/glyph_painter.h"
#include "gui/nodes/node_values.h"
#include "gui/text/font_table.h"
#include "gui/text/text_layout.h"
#include "widgets/base/widget_attributes.h"
#include "widgets/charts/chart_attributes.h"

namespace {

constexpr float kFullTurn = 360.0f;
// The tick labels sit this far inside the major ticks' inner end.
constexpr float kTickLabelGap = 20.0f;
// In pixels from the top of the canvas; it does not grow with the widget's height.
constexpr float kUnitTop = 80.0f;
// Integer copies of the two spacings, so that the test for a major tick can use an exact
// remainder.
constexpr int32_t kMajorSpacingDegrees = static_cast<int32_t>(CGaugeWidget::kMajorSpacing);
constexpr int32_t kTickStepDegrees = static_cast<int32_t>(CGaugeWidget::kTickStep);

// One line of text with its top-left corner at (left, top), in the canvas's transform.
void DrawText(Canvas& canvas, StringView text, int32_t size, uint32_t color, float left, float top) {
  TextLayout layout;
  layout.mode = TextLayoutMode::CutOneLine;
  layout.vertical = TextVerticalMode::Top;
  // The box is as wide as the whole canvas wherever the text starts, and two font sizes high, so
  // the box itself leaves ample room for the single line.
  layout.box = {left, top, static_cast<float>(canvas.Width()) + left, top + 2.0f * static_cast<float>(size)};
  TextPaint paint;
  paint.size = static_cast<float>(size);
  paint.color = color;
  paint.typeface = GuiFontFind(nullptr);
  TextLayoutSetText(layout, text, text.size(), paint);
  CanvasGlyphPainter painter(canvas);
  TextLayoutDraw(layout, painter);
}

// The value's bytes, as wide as the widest number, so that every numeric format reads its own width of them.
std::array<uint8_t, sizeof(uint64_t)> WideBytes(uint16_t value) {
  // Low byte first, with zeros above: 0x1234 becomes 34 12 00 00 00 00 00 00.
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), 0, 0, 0, 0, 0, 0};
}

}  // namespace

CGaugeWidget::CGaugeWidget(CView& parent) : CWidgetBase(parent) {
  needle_ = &CView::Create(InnerView());
  cap_ = &CView::Create(InnerView());
  label_ = Ref<CTextLabel>(&CTextLabel::Create(InnerView()));
  label_->fontSize = kValueFontSize;
  CView& label = *label_->GetView();
  label.SetAutoSize(true);
  label.SetTextColor(kValueColor);
  label.SetHorizontalAnchor(ViewAnchor::Centre);
}

CView* CGaugeWidget::LayerView(Layer layer) const {
  switch (layer) {
    case Background: return GetView();
    case Needle: return needle_.Get();
    case Cap: return cap_.Get();
    case LayerCount: break;
  }
  // Reached only for `LayerCount`, which has no view; the callers skip a null view.
  return nullptr;
}

void CGaugeWidget::OnWidthChanged() {
  CWidgetBase::OnWidthChanged();
  const int32_t width = InnerView().GetWidth();
  // Both views are held weakly and may be gone. Each covers the full content width, while the
  // pivot stays at a fixed pixel position whatever the width.
  for (CView* view : {needle_.Get(), cap_.Get()}) {
    if (!view) continue;
    view->SetWidth(width);
    view->SetPivotX(kPivot);
  }
  // The fraction is cut to whole pixels: a content width of 150 gives 85.5, so the text is placed
  // at 85.
  if (CView* label = label_->GetView()) label->SetLeft(static_cast<int32_t>(width * kValuePlace));
}

void CGaugeWidget::OnHeightChanged() {
  CWidgetBase::OnHeightChanged();
  const int32_t height = InnerView().GetHeight();
  for (CView* view : {needle_.Get(), cap_.Get()}) {
    if (!view) continue;
    view->SetHeight(height);
    view->SetPivotY(kPivot);
  }
  if (CView* label = label_->GetView()) label->SetTop(static_cast<int32_t>(height * kValuePlace));
}

void CGaugeWidget::ShowLayerFile(Layer layer, const Guid& file) const {
  CView* view = LayerView(layer);
  if (!view) return;
  view->SetShowImage(true);
  view->SetImageById(file, 0);
}

void CGaugeWidget::ShowLayerImage(Layer layer) const {
  const LayerImage& image = layerImages_[layer];
  CView* view = LayerView(layer);
  // Source and id come in separate attributes and in either order. Each one calls here, and the
  // picture is shown once both are known; an id of 0 counts as not set.
  if (!view || !image.source || image.id == 0) return;
  view->SetShowImage(true);
  view->SetImageById(*image.source, image.id);
}

void CGaugeWidget::ApplyAttributes(const NodeAttr& first) {
  WidgetApplyAttributes(&first);
  for (const NodeAttr* attr = &first; attr; attr = attr->next.get()) {
    switch (attr->id) {
      case GaugeAttrBackgroundFile:
      case GaugeAttrNeedleFile:
      case GaugeAttrCapFile:
        // The subtraction turns the attribute id into a `Layer`, so the three ids of each group
        // must stay consecutive and in the order background, needle, cap.
        if (const std::optional<Guid> file = AttrGuid(*attr))
          ShowLayerFile(static_cast<Layer>(attr->id - GaugeAttrBackgroundFile), *file);
        break;
      // An unreadable angle keeps the present one. The angle is only stored here: the needle takes
      // it up at the next `SetValueText`, the ticks at the next `Draw`.
      case GaugeAttrStartAngle: startAngle_ = AttrI32(*attr).value_or(startAngle_); break;
      case GaugeAttrEndAngle: endAngle_ = AttrI32(*attr).value_or(endAngle_); break;
      case GaugeAttrBackgroundSource:
      case GaugeAttrNeedleSource:
      case GaugeAttrCapSource:
        if (const std::optional<Guid> source = AttrGuid(*attr)) {
          const auto layer = static_cast<Layer>(attr->id - GaugeAttrBackgroundSource);
          layerImages_[layer].source = *source;
          ShowLayerImage(layer);
        }
        break;
      case GaugeAttrBackgroundId:
      case GaugeAttrNeedleId:
      case GaugeAttrCapId:
        if (const std::optional<uint16_t> id = AttrU16(*attr)) {
          const auto layer = static_cast<Layer>(attr->id - GaugeAttrBackgroundId);
          layerImages_[layer].id = *id;
          ShowLayerImage(layer);
        }
        break;
      default: break;
    }
  }
}

DisplayMode CGaugeWidget::Display() const {
  // The display of a signed question's range; the tree hands the record before it names the format.
  const RangeData* range = IsSignedKind(ValueFormat()) ? NodeRecordAs<RangeData>(Data()) : nullptr;
  return range ? range->display : DisplayMode::SignedDecimal;
}

void CGaugeWidget::SetValueText(std::span<const uint8_t> bytes) {
  CWidgetBase::SetValueText(bytes);
  // Only the first two bytes count, low byte first; with fewer than two the value is 0 and the
  // needle goes to the start angle.
  const uint16_t value = bytes.size() >= sizeof(uint16_t) ? static_cast<uint16_t>(bytes[0] | bytes[1] << 8) : 0;
  // In 64 bits and doubles, so that no sweep and value overflow.
  const double sweep = static_cast<double>(endAngle_) - startAngle_;
  // With a sweep from 0 to 270, a value of 450 is half of 900: 135 degrees along the sweep, plus
  // the base turn of 90, gives a rotation of 225.
  const auto angle = static_cast<int32_t>(sweep * value / kFullScale + (static_cast<double>(startAngle_) + kBaseTurn));
  for (CView* view : {needle_.Get(), cap_.Get()})
    if (view) view->SetRotation(angle);
  const std::array<uint8_t, sizeof(uint64_t)> wide = WideBytes(value);
  // A value that the format cannot turn into text empties the label instead of leaving the
  // previous reading there.
  label_->SetText(ValueToText(ValueFormat(), wide, Display()).value_or(String()));
}

void CGaugeWidget::Draw(Canvas& canvas) {
  CWidgetBase::Draw(canvas);
  const CView* view = GetView();
  if (!view) return;
  DrawScale(canvas, *view);
  if (unit_.empty()) return;
  const auto length = static_cast<int32_t>(unit_.size());
  // Centred by estimate, counting each character as half the font size wide: two characters at
  // size 12 take 12 pixels, so in a view 200 wide the text starts at 94.
  DrawText(canvas, unit_, kUnitFontSize, kUnitColor,
           static_cast<float>((view->GetWidth() - length * kUnitFontSize / 2) / 2), kUnitTop);
}

void CGaugeWidget::DrawScale(Canvas& canvas, const CView& view) const {
  const auto width = static_cast<float>(view.GetWidth());
  const auto height = static_cast<float>(view.GetHeight());
  const float centreX = width / 2;
  const float centreY = height / 2;
  const auto start = static_cast<float>(startAngle_);
  const auto end = static_cast<float>(endAngle_);
  const float sweep = end - start;
  // The ring's diameter is 0.8 of the height, which leaves a tenth above it: a height of 200 puts
  // the outer end of the ticks about 20 pixels down.
  const float ringTop = height * (1.0f - kRingFactor) * 0.5f;
  int32_t label = 0;
  canvas.Save();
  // Every tick is drawn as the same vertical line at the top of the ring; the canvas turns beneath
  // it. The base turn is the one that `SetValueText` adds, which keeps the ticks in line with the
  // needle.
  canvas.RotateAbout(static_cast<float>(kBaseTurn), centreX, centreY);
  canvas.RotateAbout(start, centreX, centreY);
  // Each angle is computed afresh from the tick number. An end angle below the start draws no
  // ticks at all, an equal one draws a single tick.
  for (int32_t tick = 0; start + static_cast<float>(tick) * kTickStep <= end; ++tick) {
    const float angle = start + static_cast<float>(tick) * kTickStep;
    // Whole degrees: a tick is major when its distance from the start is a whole number of major spacings.
    const bool major = tick * kTickStepDegrees % kMajorSpacingDegrees == 0;
    const int32_t length = major ? kMajorTickLength : kMinorTickLength;
    canvas.DrawLine(centreX, ringTop, centreX, ringTop + static_cast<float>(length),
                    static_cast<float>(major ? kMajorTickWidth : kMinorTickWidth),
                    major ? kMajorTickColor : kMinorTickColor);
    // A full circle's closing tick lies on its first, which is numbered already.
    if (major && !(angle == end && sweep == kFullTurn)) {
      // The number is drawn in the turned canvas, so it leans with its tick.
      const String digits = ValueIntToDecimal(label);
      const auto count = static_cast<int32_t>(digits.size());
      DrawText(canvas, digits, kTickLabelFontSize, kTickLabelColor,
               static_cast<float>((view.GetWidth() - count * kTickLabelFontSize / 2) / 2),
               ringTop + static_cast<float>(kMajorTickLength) + kTickLabelGap);
      // A sweep of nothing has one tick and nothing to count up to.
      const int64_t degrees = int64_t{endAngle_} - startAngle_;
      // The value covered by one major spacing: a sweep of 270 gives 900 * 30 / 270 = 100, so the
      // labels run from 0 to 900. A full circle gives 75 and ends at 825, its closing tick having
      // no number.
      if (degrees != 0) label += static_cast<int32_t>(kFullScale * kMajorSpacingDegrees / degrees);
    }
    // Must follow every tick, minor ones too, to keep the canvas in step with `angle`.
    canvas.RotateAbout(kTickStep, centreX, centreY);
  }
  // Undoes all the turns, so that the unit text `Draw` paints next stands upright.
  canvas.Restore();
}
