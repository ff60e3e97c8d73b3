// A canvas that draws into a `Bitmap`: the painting operations that views and controls use, with a saved state
// (transform and clip) that nests. Cairo does the drawing; this unit is the one place that calls it for the canvas, and
// every call runs inside the library guard. The colour matrix is our own (gui/kit/color_matrix.h), as Cairo has none.
//
//   auto canvas = TRY(Canvas::Over(bitmap));
//   canvas.Save();
//   canvas.ClipRect({0, 0, 100, 40});
//   canvas.FillPaint(0xFF1CECFE);
//   canvas.Restore();
#pragma once

#include <cstdint>
#include <span>

#include "gui/kit/bitmap.h"
#include "gui/kit/color_matrix.h"
#include "gui/kit/rect.h"

typedef struct _cairo cairo_t;

// How a bitmap is drawn: with an overall alpha and, when given, a colour matrix applied to its pixels first.
struct BitmapPaint {
  uint8_t alpha = 255;
  const ColorMatrix* colorMatrix = nullptr;  // Lives for the call only.
  // Every pixel of the bitmap is opaque: at full alpha and without a turn it is copied rather than blended.
  bool opaque = false;
};

// A point of a polyline or a polygon, in the current transform.
struct PointF {
  float x = 0;
  float y = 0;
  bool operator==(const PointF&) const = default;
};

class Canvas {
 public:
  // A stroke width at or below this draws the thinnest line the canvas has: one pixel wide.
  static constexpr float kHairlineWidth = 1.0f;

  // A canvas bound to nothing; every operation does nothing.
  Canvas() = default;
  Canvas(Canvas&& other);
  Canvas& operator=(Canvas&& other);
  ~Canvas();

  // Draws into `bitmap`, which must outlive the canvas and keep its pixels where they are.
  static Result<Canvas> Over(Bitmap& bitmap);

  bool Bound() const { return cairo_ != nullptr; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

  // The transform and clip, saved and restored in pairs.
  void Save();
  void Restore();
  void Scale(float sx, float sy);
  void Translate(float dx, float dy);
  // Turns what follows by `degrees` clockwise about (x, y).
  void RotateAbout(float degrees, float x, float y);
  // Narrows the clip to the rectangle, in the current transform.
  void ClipRect(const RectF& rect);
  // Narrows the clip to the closed polygon through the points; fewer than three points leave nothing inside.
  void ClipPolygon(std::span<const PointF> points);

  // Every pixel of the bitmap, whatever the clip, becomes `pixel`.
  void Erase(Pixel pixel);
  // The same for the pixels of `area` that lie in the bitmap.
  void EraseRect(const RectI& area, Pixel pixel);
  // Paints the clip with a colour (ARGB, not premultiplied), blended over what is there.
  void FillPaint(uint32_t argb);
  void FillRect(const RectF& rect, uint32_t argb);
  // Rounded rectangles, with both corner radii `radius`; a radius of 0 or less gives square corners. The stroke runs
  // along the rectangle's edge; the clear makes its inside transparent, whatever was there.
  void FillRoundRect(const RectF& rect, float radius, uint32_t argb);
  void StrokeRoundRect(const RectF& rect, float radius, float width, uint32_t argb);
  void ClearRoundRect(const RectF& rect, float radius);
  // A straight line of the given width in a colour.
  void DrawLine(float x0, float y0, float x1, float y1, float width, uint32_t argb);
  // An open line through the points in order, joined at each point; a width of 1 or less is a hairline, which lies on
  // the pixels right of and below the points.
  void DrawPolyline(std::span<const PointF> points, float width, uint32_t argb);

  // The whole bitmap with its top-left corner at (x, y).
  void DrawBitmap(const Bitmap& bitmap, float x, float y, const BitmapPaint& paint = {});
  // The `source` part of the bitmap, stretched over `destination`.
  void DrawBitmapRect(const Bitmap& bitmap, const RectI& source, const RectF& destination,
                      const BitmapPaint& paint = {});

  // For the kit's other wrapper units (text), inside the library guard only.
  cairo_t* Native() const { return cairo_; }

 private:
  void Close();

  cairo_t* cairo_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
};
