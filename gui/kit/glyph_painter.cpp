#include "gui/kit/glyph_painter.h"

#include <cairo.h>

#include "runtime/library_guard.h"

namespace {

constexpr double kChannelMax = 255.0;

void SetSourceArgb(cairo_t* cairo, uint32_t argb) {
  cairo_set_source_rgba(cairo, ((argb >> 16) & 0xFF) / kChannelMax, ((argb >> 8) & 0xFF) / kChannelMax,
                        (argb & 0xFF) / kChannelMax, (argb >> 24) / kChannelMax);
}

}  // namespace

BitmapGlyphPainter::BitmapGlyphPainter(Bitmap& target, float originX, float originY) {
  if (target.Empty()) return;
  WithLibraries([&] {
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(target.Pixels().data()), CAIRO_FORMAT_ARGB32, static_cast<int>(target.Width()),
        static_cast<int>(target.Height()), static_cast<int>(target.Stride()));
    cairo_t* cairo = cairo_create(surface);
    cairo_surface_destroy(surface);
    if (cairo_status(cairo) != CAIRO_STATUS_SUCCESS) {
      cairo_destroy(cairo);
      return;
    }
    cairo_translate(cairo, -originX, -originY);
    cairo_ = cairo;
  });
}

BitmapGlyphPainter::~BitmapGlyphPainter() {
  if (cairo_ == nullptr) return;
  WithLibraries([&] {
    cairo_surface_flush(cairo_get_target(cairo_));
    cairo_destroy(cairo_);
  });
}

void BitmapGlyphPainter::DrawGlyph(const TextPaint& paint, const CachedGlyph& glyph, float x, float baseline) {
  if (cairo_ == nullptr || glyph.face == nullptr) return;
  const double advance = static_cast<double>(glyph.metrics.advance) / kFixedPointOne;
  double penX = x;
  if (paint.align == TextPaintAlign::Centre) penX -= advance / 2;
  if (paint.align == TextPaintAlign::Right) penX -= advance;
  WithLibraries([&] {
    cairo_set_font_face(cairo_, glyph.face->DrawingFace());
    cairo_set_font_size(cairo_, paint.size > 0 ? paint.size : TextPaint::kDefaultSize);
    cairo_set_antialias(cairo_, paint.antiAlias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    SetSourceArgb(cairo_, paint.color);
    const cairo_glyph_t drawn{.index = glyph.index, .x = penX, .y = baseline};
    cairo_show_glyphs(cairo_, &drawn, 1);
  });
}
