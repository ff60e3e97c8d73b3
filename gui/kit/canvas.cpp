#include "gui/kit/canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <numbers>
#include <utility>

#include "runtime/library_guard.h"

namespace {

constexpr double kChannelMaximum = 255.0;
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegreesPerHalfTurn = 180.0;
constexpr double kHalfPixel = 0.5;

void SetSourceColour(cairo_t* cairo, uint32_t argb) {
  cairo_set_source_rgba(cairo, PixelRed(argb) / kChannelMaximum, PixelGreen(argb) / kChannelMaximum,
                        PixelBlue(argb) / kChannelMaximum, PixelAlpha(argb) / kChannelMaximum);
}

// A Cairo surface over the bitmap's own pixels, which Cairo reads in place.
cairo_surface_t* SurfaceOver(const Bitmap& bitmap) {
  auto pixels = bitmap.Pixels();
  return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(const_cast<Pixel*>(pixels.data())),
                                             CAIRO_FORMAT_ARGB32, static_cast<int>(bitmap.Width()),
                                             static_cast<int>(bitmap.Height()), static_cast<int>(bitmap.Stride()));
}

bool Turned(cairo_t* cairo) {
  cairo_matrix_t matrix;
  cairo_get_matrix(cairo, &matrix);
  return matrix.xy != 0 || matrix.yx != 0;
}

// A pixel-for-pixel copy stays exact; anything stretched or turned is filtered.
cairo_filter_t FilterFor(cairo_t* cairo, double scaleX, double scaleY) {
  cairo_matrix_t matrix;
  cairo_get_matrix(cairo, &matrix);
  const bool stretched = scaleX * matrix.xx != 1 || scaleY * matrix.yy != 1;
  return Turned(cairo) || stretched ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST;
}

// Draws the surface's `source` part over `destination`, with the paint's alpha.
void PaintSurface(cairo_t* cairo, cairo_surface_t* surface, const RectI& source, const RectF& destination,
                  const BitmapPaint& paint) {
  const uint8_t alpha = paint.alpha;
  const double scaleX = destination.Width() / source.width;
  const double scaleY = destination.Height() / source.height;
  cairo_save(cairo);
  // Nothing of what lies under an opaque picture shows through: a copy does the same as a blend, and costs less.
  if (paint.opaque && alpha == 255 && !Turned(cairo)) cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
  cairo_rectangle(cairo, destination.left, destination.top, destination.Width(), destination.Height());
  cairo_clip(cairo);
  cairo_translate(cairo, destination.left, destination.top);
  cairo_scale(cairo, scaleX, scaleY);
  cairo_set_source_surface(cairo, surface, -source.x, -source.y);
  cairo_pattern_set_filter(cairo_get_source(cairo), FilterFor(cairo, scaleX, scaleY));
  // Stretched edges repeat the last pixel rather than fading into transparency.
  cairo_pattern_set_extend(cairo_get_source(cairo), CAIRO_EXTEND_PAD);
  if (alpha == 255) {
    cairo_paint(cairo);
  } else {
    cairo_paint_with_alpha(cairo, alpha / kChannelMaximum);
  }
  cairo_restore(cairo);
}

// The part of `source` that lies inside the bitmap; empty when none does.
RectI Inside(const Bitmap& bitmap, RectI source) {
  const int32_t width = static_cast<int32_t>(bitmap.Width());
  const int32_t height = static_cast<int32_t>(bitmap.Height());
  if (source.x < 0 || source.y < 0 || source.x >= width || source.y >= height) return {};
  source.width = std::min(source.width, width - source.x);
  source.height = std::min(source.height, height - source.y);
  return source;
}

}  // namespace

Canvas::Canvas(Canvas&& other)
    : cairo_(std::exchange(other.cairo_, nullptr)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)) {}

Canvas& Canvas::operator=(Canvas&& other) {
  if (this != &other) {
    Close();
    cairo_ = std::exchange(other.cairo_, nullptr);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
  }
  return *this;
}

Canvas::~Canvas() { Close(); }

void Canvas::Close() {
  if (cairo_ == nullptr) return;
  LibraryGuard guard;
  cairo_destroy(std::exchange(cairo_, nullptr));
}

Result<Canvas> Canvas::Over(Bitmap& bitmap) {
  if (bitmap.Empty()) return EFI_INVALID_PARAMETER;
  LibraryGuard guard;
  cairo_surface_t* surface = SurfaceOver(bitmap);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return EFI_OUT_OF_RESOURCES;
  }
  cairo_t* cairo = cairo_create(surface);
  // The context keeps the surface alive for as long as it needs it.
  cairo_surface_destroy(surface);
  if (cairo_status(cairo) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cairo);
    return EFI_OUT_OF_RESOURCES;
  }
  Canvas canvas;
  canvas.cairo_ = cairo;
  canvas.width_ = static_cast<int32_t>(bitmap.Width());
  canvas.height_ = static_cast<int32_t>(bitmap.Height());
  return canvas;
}

void Canvas::Save() {
  if (!cairo_) return;
  WithLibraries([&] { cairo_save(cairo_); });
}

void Canvas::Restore() {
  if (!cairo_) return;
  WithLibraries([&] { cairo_restore(cairo_); });
}

void Canvas::Scale(float sx, float sy) {
  if (!cairo_) return;
  WithLibraries([&] { cairo_scale(cairo_, sx, sy); });
}

void Canvas::Translate(float dx, float dy) {
  if (!cairo_) return;
  WithLibraries([&] { cairo_translate(cairo_, dx, dy); });
}

void Canvas::RotateAbout(float degrees, float x, float y) {
  if (!cairo_) return;
  WithLibraries([&] {
    cairo_translate(cairo_, x, y);
    cairo_rotate(cairo_, degrees * kPi / kDegreesPerHalfTurn);
    cairo_translate(cairo_, -x, -y);
  });
}

void Canvas::ClipRect(const RectF& rect) {
  if (!cairo_) return;
  WithLibraries([&] {
    cairo_rectangle(cairo_, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_clip(cairo_);
  });
}

void Canvas::ClipPolygon(std::span<const PointF> points) {
  if (!cairo_) return;
  WithLibraries([&] {
    cairo_new_path(cairo_);
    for (const PointF& point : points) cairo_line_to(cairo_, point.x, point.y);
    cairo_close_path(cairo_);
    cairo_clip(cairo_);
  });
}

void Canvas::Erase(Pixel pixel) { EraseRect({0, 0, width_, height_}, pixel); }

void Canvas::EraseRect(const RectI& area, Pixel pixel) {
  if (!cairo_) return;
  const int32_t left = std::max(area.x, 0);
  const int32_t top = std::max(area.y, 0);
  const int32_t right = std::min(area.x + area.width, width_);
  const int32_t bottom = std::min(area.y + area.height, height_);
  if (left >= right || top >= bottom) return;
  WithLibraries([&] {
    cairo_surface_t* surface = cairo_get_target(cairo_);
    cairo_surface_flush(surface);
    auto* data = reinterpret_cast<Pixel*>(cairo_image_surface_get_data(surface));
    const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(surface)) / sizeof(Pixel);
    const size_t count = static_cast<size_t>(right - left);
    // Clear (the usual case) is a byte fill, a row at a time.
    const bool byteFill = pixel == 0;
    for (int32_t y = top; y < bottom; ++y) {
      Pixel* row = data + static_cast<size_t>(y) * stride + static_cast<size_t>(left);
      if (byteFill) {
        std::memset(row, 0, count * sizeof(Pixel));
      } else {
        std::fill_n(row, count, pixel);
      }
    }
    cairo_surface_mark_dirty_rectangle(surface, left, top, right - left, bottom - top);
  });
}

void Canvas::FillPaint(uint32_t argb) {
  if (!cairo_) return;
  WithLibraries([&] {
    SetSourceColour(cairo_, argb);
    cairo_paint(cairo_);
  });
}

void Canvas::FillRect(const RectF& rect, uint32_t argb) {
  if (!cairo_) return;
  WithLibraries([&] {
    SetSourceColour(cairo_, argb);
    cairo_rectangle(cairo_, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_fill(cairo_);
  });
}

namespace {

// The path of a rectangle whose corners are quarter circles of `radius`, or of a plain one.
void RoundRectPath(cairo_t* cairo, const RectF& rect, float radius) {
  const float largest = std::min(rect.Width(), rect.Height()) / 2;
  const double r = std::min(radius, largest);
  if (r <= 0) {
    cairo_rectangle(cairo, rect.left, rect.top, rect.Width(), rect.Height());
    return;
  }
  constexpr double kQuarter = std::numbers::pi / 2;
  cairo_new_sub_path(cairo);
  cairo_arc(cairo, rect.right - r, rect.top + r, r, -kQuarter, 0);
  cairo_arc(cairo, rect.right - r, rect.bottom - r, r, 0, kQuarter);
  cairo_arc(cairo, rect.left + r, rect.bottom - r, r, kQuarter, 2 * kQuarter);
  cairo_arc(cairo, rect.left + r, rect.top + r, r, 2 * kQuarter, 3 * kQuarter);
  cairo_close_path(cairo);
}

}  // namespace

void Canvas::FillRoundRect(const RectF& rect, float radius, uint32_t argb) {
  if (!cairo_) return;
  WithLibraries([&] {
    SetSourceColour(cairo_, argb);
    RoundRectPath(cairo_, rect, radius);
    cairo_fill(cairo_);
  });
}

void Canvas::StrokeRoundRect(const RectF& rect, float radius, float width, uint32_t argb) {
  if (!cairo_) return;
  WithLibraries([&] {
    SetSourceColour(cairo_, argb);
    cairo_set_line_width(cairo_, width);
    RoundRectPath(cairo_, rect, radius);
    cairo_stroke(cairo_);
  });
}

void Canvas::ClearRoundRect(const RectF& rect, float radius) {
  if (!cairo_) return;
  WithLibraries([&] {
    cairo_save(cairo_);
    cairo_set_operator(cairo_, CAIRO_OPERATOR_CLEAR);
    RoundRectPath(cairo_, rect, radius);
    cairo_fill(cairo_);
    cairo_restore(cairo_);
  });
}

void Canvas::DrawLine(float x0, float y0, float x1, float y1, float width, uint32_t argb) {
  if (!cairo_) return;
  WithLibraries([&] {
    SetSourceColour(cairo_, argb);
    cairo_set_line_width(cairo_, width);
    cairo_move_to(cairo_, x0, y0);
    cairo_line_to(cairo_, x1, y1);
    cairo_stroke(cairo_);
  });
}

void Canvas::DrawPolyline(std::span<const PointF> points, float width, uint32_t argb) {
  if (!cairo_ || points.size() < 2) return;
  WithLibraries([&] {
    SetSourceColour(cairo_, argb);
    // A hairline covers the pixels right of and below its points, whole, rather than half of two rows.
    const bool hairline = width <= kHairlineWidth;
    const double shift = hairline ? kHalfPixel : 0.0;
    cairo_set_line_width(cairo_, hairline ? kHairlineWidth : width);
    cairo_new_path(cairo_);
    for (const PointF& point : points) cairo_line_to(cairo_, point.x + shift, point.y + shift);
    cairo_stroke(cairo_);
  });
}

void Canvas::DrawBitmap(const Bitmap& bitmap, float x, float y, const BitmapPaint& paint) {
  const RectI whole{0, 0, static_cast<int32_t>(bitmap.Width()), static_cast<int32_t>(bitmap.Height())};
  DrawBitmapRect(bitmap, whole, {x, y, x + whole.width, y + whole.height}, paint);
}

void Canvas::DrawBitmapRect(const Bitmap& bitmap, const RectI& source, const RectF& destination,
                            const BitmapPaint& paint) {
  if (!cairo_ || bitmap.Empty() || destination.IsEmpty()) return;
  const RectI part = Inside(bitmap, source);
  if (part.IsEmpty()) return;
  // The part as asked may reach past the bitmap: keep the destination in step with what is left of it.
  const float unitX = destination.Width() / source.width;
  const float unitY = destination.Height() / source.height;
  const RectF target{destination.left, destination.top, destination.left + part.width * unitX,
                     destination.top + part.height * unitY};

  if (paint.colorMatrix != nullptr) {
    // Cairo has no colour matrix: filter a copy of the part, then draw that.
    auto filtered = Bitmap::Allocate(static_cast<uint32_t>(part.width), static_cast<uint32_t>(part.height));
    if (!filtered) return;
    for (int32_t row = 0; row < part.height; ++row) {
      auto from = bitmap.Row(static_cast<uint32_t>(part.y + row)).subspan(static_cast<size_t>(part.x), part.width);
      auto to = filtered->Row(static_cast<uint32_t>(row));
      for (size_t i = 0; i < from.size(); ++i) to[i] = ApplyColorMatrix(*paint.colorMatrix, from[i]);
    }
    DrawBitmapRect(*filtered, {0, 0, part.width, part.height}, target, {.alpha = paint.alpha});
    return;
  }

  WithLibraries([&] {
    cairo_surface_t* surface = SurfaceOver(bitmap);
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) PaintSurface(cairo_, surface, part, target, paint);
    cairo_surface_destroy(surface);
  });
}
