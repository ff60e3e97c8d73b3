// Where the text layout puts its glyphs: one glyph at a time, at a pen position on a baseline. `BitmapGlyphPainter`
// draws them with Cairo into a bitmap; a canvas that draws elsewhere gives its own painter.
#pragma once

#include "gui/kit/bitmap.h"
#include "gui/kit/glyph_cache.h"
#include "gui/kit/text_paint.h"

typedef struct _cairo cairo_t;

class GlyphPainter {
 public:
  virtual ~GlyphPainter() = default;
  // The glyph's origin goes to (`x`, `baseline`), in the painter's pixels; the paint's alignment places it against x.
  virtual void DrawGlyph(const TextPaint& paint, const CachedGlyph& glyph, float x, float baseline) = 0;
};

class BitmapGlyphPainter final : public GlyphPainter {
 public:
  // Draws into `target`, which must outlive the painter; (`originX`, `originY`) of the painter's pixels lies on the
  // bitmap's top left corner.
  explicit BitmapGlyphPainter(Bitmap& target, float originX = 0, float originY = 0);
  ~BitmapGlyphPainter() override;
  BitmapGlyphPainter(const BitmapGlyphPainter&) = delete;
  BitmapGlyphPainter& operator=(const BitmapGlyphPainter&) = delete;

  void DrawGlyph(const TextPaint& paint, const CachedGlyph& glyph, float x, float baseline) override;

 private:
  cairo_t* cairo_ = nullptr;
};
