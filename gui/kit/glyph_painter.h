// Where the text layout puts its glyphs: one glyph at a time, at a pen position on a baseline. Cairo draws them, onto
// a canvas (in its transform and clip) or straight into a bitmap.
#pragma once

#include "gui/kit/bitmap.h"
#include "gui/kit/canvas.h"
#include "gui/kit/glyph_cache.h"
#include "gui/kit/text_paint.h"

class GlyphPainter {
 public:
  virtual ~GlyphPainter() = default;
  // The glyph's origin goes to (`x`, `baseline`), in the painter's pixels; the paint's alignment places it against x.
  virtual void DrawGlyph(const TextPaint& paint, const CachedGlyph& glyph, float x, float baseline) = 0;
};

class CanvasGlyphPainter final : public GlyphPainter {
 public:
  // The canvas must outlive the painter.
  explicit CanvasGlyphPainter(Canvas& canvas) : canvas_(canvas) {}
  void DrawGlyph(const TextPaint& paint, const CachedGlyph& glyph, float x, float baseline) override;

 private:
  Canvas& canvas_;
};

// A painter with a canvas of its own over a bitmap.
class BitmapGlyphPainter final : public GlyphPainter {
 public:
  // Draws into `target`, which must outlive the painter; nothing is drawn when no canvas can be had.
  explicit BitmapGlyphPainter(Bitmap& target);
  void DrawGlyph(const TextPaint& paint, const CachedGlyph& glyph, float x, float baseline) override;

 private:
  Canvas canvas_;
};
