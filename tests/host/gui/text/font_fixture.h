// The board's three font files, loaded as the setup loads them, on a fresh firmware life; and a painter that
// records where every glyph went.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "gui/kit/glyph_cache.h"
#include "gui/kit/glyph_painter.h"
#include "gui/kit/typeface.h"
#include "tests/support/host_firmware.h"

inline std::vector<uint8_t> ReadFontFile(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class FontFixture : public ::testing::Test {
 protected:
  FontFixture() {
    text_ = Load(SETUP_FONT_TEXT);
    cjk_ = Load(SETUP_FONT_CJK);
    title_ = Load(SETUP_FONT_TITLE);
  }
  ~FontFixture() override {
    text_.reset();
    cjk_.reset();
    title_.reset();
    GlyphCachePurge();
  }

  static std::shared_ptr<Typeface> Load(const char* path) {
    const std::vector<uint8_t> bytes = ReadFontFile(path);
    auto face = Typeface::FromFile(*PoolBuffer::CopyOf(bytes));
    EXPECT_TRUE(face) << path;
    return face ? *face : nullptr;
  }

  TextPaint Paint(float size = 16) const { return {.typeface = text_, .size = size}; }
  // The advance of one character alone, in 16.16.
  int32_t Advance(char32_t character, float size = 16) {
    GlyphCacheLease cache(Paint(size));
    return cache.Find(character).metrics.advance;
  }

  HostFirmware firmware_;
  std::shared_ptr<Typeface> text_;
  std::shared_ptr<Typeface> cjk_;
  std::shared_ptr<Typeface> title_;
};

struct DrawnGlyph {
  const Typeface* face;
  uint32_t index;
  float x;
  float baseline;
  uint32_t color;
};

class RecordingPainter final : public GlyphPainter {
 public:
  void DrawGlyph(const TextPaint& paint, const CachedGlyph& glyph, float x, float baseline) override {
    drawn.push_back({glyph.face, glyph.index, x, baseline, paint.color});
  }
  std::vector<DrawnGlyph> drawn;
};
