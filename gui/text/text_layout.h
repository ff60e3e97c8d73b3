// The text layout of the labels: measuring text in fixed point over the glyph cache, finding where a line ends
// (cut at the width, or broken between words), counting the height of wrapped text, and drawing it line by line and
// character by character with the colour sequences that the program's strings carry (ESC '[' bright ; fg ; bg 'm',
// also written out as the six characters "\x1b[").
#pragma once

#include <cstddef>
#include <cstdint>

#include "gui/kit/glyph_painter.h"
#include "gui/kit/rect.h"
#include "gui/kit/text_paint.h"
#include "uefi/base.h"

enum class TextLayoutMode : uint8_t {
  WrapOneLine = 0,  // one line, broken between words
  WrapLines = 1,    // several lines, broken between words
  CutOneLine = 2,   // one line, cut at the width
  CutLines = 3,     // several lines, cut at the width
};

enum class TextVerticalMode : uint8_t { Top = 0, Centre = 1, Bottom = 2 };

struct TextLayout {
  RectF box;  // where the text lies in the surface; the width breaks the lines
  float lineSpacingFactor = 1;
  float lineSpacingExtra = 0;
  TextLayoutMode mode = TextLayoutMode::WrapLines;
  TextVerticalMode vertical = TextVerticalMode::Top;
  String working;  // the text without its colour sequences: what is measured and drawn
  String source;   // the text as given, whose colour sequences colour the drawing
  TextPaint paint;

  float LineHeight() const { return paint.size * lineSpacingFactor + lineSpacingExtra; }
};

// The first `length` units of `text` (fewer when it is shorter) become the layout's text; the paint is kept.
void TextLayoutSetText(TextLayout& layout, StringView text, size_t length, const TextPaint& paint);

// Width in whole pixels (toward zero) of the units [start, end) of `text`.
int32_t TextMeasureRange(StringView text, size_t start, size_t end, const TextPaint& paint);
// How many units from `start` reach `width`: the walk stops after the glyph that brings the sum to the width or beyond,
// and counts it; end - start when the range is narrower.
size_t TextIndexAtWidth(StringView text, size_t start, size_t end, const TextPaint& paint, float width);
// How many units from `start` make the next line broken between words in `width`: a line ends at a line feed (which
// belongs to it), before a word that does not fit, inside a word longer than the width, and takes at least one
// character.
size_t TextWrapPoint(StringView text, size_t start, size_t end, const TextPaint& paint, float width);

// The height of the laid-out text: its line count (one for an empty text) times the line height; 0 without a box.
float TextLayoutLineMetrics(const TextLayout& layout);
void TextLayoutDraw(const TextLayout& layout, GlyphPainter& painter);

// The colour that a colour sequence names by its middle (foreground) number; the text layout's own table.
uint32_t TextSequenceColor(uint32_t code);
