// How text is drawn: the typeface, size and colour that the layout measures and draws with, and the blur that
// makes a glow of it.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/kit/typeface.h"

enum class TextPaintAlign : uint8_t { Left, Centre, Right };

struct TextPaint {
  // The default size of a paint that was given none.
  static constexpr float kDefaultSize = 12;
  static constexpr uint32_t kBlack = 0xFF000000;

  std::shared_ptr<Typeface> typeface;  // null: the first loaded typeface
  float size = kDefaultSize;           // pixels
  uint32_t color = kBlack;             // ARGB, not premultiplied
  bool antiAlias = true;
  TextPaintAlign align = TextPaintAlign::Left;
  float blurRadius = 0;  // above 0: the text is drawn blurred by this radius, as the glow behind a label
};
