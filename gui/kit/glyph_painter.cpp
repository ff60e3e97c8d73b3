#include "gui/kit/glyph_painter.h"

#include <cairo.h>

#include "gui/kit/canvas.h"
#include "runtime/library_guard.h"

namespace {

constexpr double kChannelMax = 255.0;

void SetSourceArgb(cairo_t* cairo, uint32_t argb) {
  cairo_set_source_rgba(cairo, ((argb >> 16) & 0xFF) / kChannelMax, ((argb >> 8) & 0xFF) / kChannelMax,
                        (argb & 0xFF) / kChannelMax, (argb >> 24) / kChannelMax);
}

void DrawOn(cairo_t* cairo, const TextPaint& paint, const CachedGlyph& glyph, float x, float baseline) {
  if (cairo == nullptr || glyph.face == nullptr) return;
  const double advance = static_cast<double>(glyph.metrics.advance) / kFixedPointOne;
  double penX = x;
  if (paint.align == TextPaintAlign::Centre) penX -= advance / 2;
  if (paint.align == TextPaintAlign::Right) penX -= advance;
  WithLibraries([&] {
    cairo_save(cairo);
    cairo_set_font_face(cairo, glyph.face->DrawingFace());
    cairo_set_font_size(cairo, paint.size > 0 ? paint.size : TextPaint::kDefaultSize);
    cairo_set_antialias(cairo, paint.antiAlias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    SetSourceArgb(cairo, paint.color);
    const cairo_glyph_t drawn{.index = glyph.index, .x = penX, .y = baseline};
    cairo_show_glyphs(cairo, &drawn, 1);
    cairo_restore(cairo);
  });
}

}  // namespace

void CanvasGlyphPainter::DrawGlyph(const TextPaint& paint, const CachedGlyph& glyph, float x, float baseline) {
  DrawOn(canvas_.Native(), paint, glyph, x, baseline);
}

BitmapGlyphPainter::BitmapGlyphPainter(Bitmap& target) {
  if (Result<Canvas> canvas = Canvas::Over(target)) canvas_ = *std::move(canvas);
}

void BitmapGlyphPainter::DrawGlyph(const TextPaint& paint, const CachedGlyph& glyph, float x, float baseline) {
  DrawOn(canvas_.Native(), paint, glyph, x, baseline);
}
