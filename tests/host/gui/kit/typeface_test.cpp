#include "gui/kit/typeface.h"

#include "gui/kit/glyph_cache.h"
#include "gui/kit/glyph_painter.h"
#include "gui/text/builtin_font.h"
#include "tests/host/gui/text/font_fixture.h"

namespace {

using TypefaceTest = FontFixture;

TEST_F(TypefaceTest, ACharacterThatAFaceLacksComesFromTheNextLoadedFace) {
  for (const auto& face : {text_, title_}) {
    GlyphCacheLease cache({.typeface = face, .size = 16});
    EXPECT_EQ(cache.Find(U'A').face, face.get());
    const CachedGlyph& chinese = cache.Find(U'中');
    EXPECT_EQ(chinese.face, cjk_.get());
    EXPECT_NE(chinese.index, 0u);
    EXPECT_GT(chinese.metrics.advance, 0);
  }
  // No face has it: the paint's own face draws its missing glyph.
  GlyphCacheLease cache(Paint());
  EXPECT_EQ(cache.Find(U'\uE000').face, text_.get());
  EXPECT_EQ(cache.Find(U'\uE000').index, 0u);
}

TEST_F(TypefaceTest, TheBuiltInFontIsTheTextFace) {
  const std::vector<uint8_t> file = ReadFontFile(SETUP_FONT_TEXT);
  const Bytes builtIn = GuiBuiltInFont();
  EXPECT_TRUE(std::equal(builtIn.begin(), builtIn.end(), file.begin(), file.end()));
  auto face = Typeface::FromFile(*PoolBuffer::CopyOf(builtIn));
  ASSERT_TRUE(face);
  EXPECT_NE((*face)->GlyphIndex(U'A'), 0u);
}

TEST_F(TypefaceTest, APaintWithoutTypefaceMeasuresWithTheFirstLoaded) {
  GlyphCacheLease cache({.size = 16});
  EXPECT_EQ(cache.Find(U'A').face, text_.get());
}

TEST_F(TypefaceTest, ABrokenFontIsRefusedAndTheLoadedOnesStay) {
  std::vector<uint8_t> broken = ReadFontFile(SETUP_FONT_TEXT);
  broken.resize(100);
  EXPECT_EQ(Typeface::FromFile(*PoolBuffer::CopyOf(broken)).status(), EFI_VOLUME_CORRUPTED);
  EXPECT_EQ(Typeface::FromFile(PoolBuffer{}).status(), EFI_VOLUME_CORRUPTED);
  const std::vector<uint8_t> noise(4096, 0x5A);
  EXPECT_EQ(Typeface::FromFile(*PoolBuffer::CopyOf(noise)).status(), EFI_VOLUME_CORRUPTED);
  EXPECT_EQ(Typeface::Loaded().size(), 3u);
}

TEST_F(TypefaceTest, FallbackChoicesStartAgainWhenAFaceGoes) {
  {
    GlyphCacheLease cache(Paint());
    EXPECT_EQ(cache.Find(U'中').face, cjk_.get());
  }
  cjk_.reset();
  GlyphCacheLease cache(Paint());
  EXPECT_EQ(cache.Find(U'中').face, text_.get());
  EXPECT_EQ(cache.Find(U'中').index, 0u);
}

TEST_F(TypefaceTest, WithoutTypefacesNothingMeasures) {
  text_.reset();
  cjk_.reset();
  title_.reset();
  GlyphCacheLease cache({.size = 16});
  EXPECT_EQ(cache.Find(U'A').face, nullptr);
  EXPECT_EQ(cache.Find(U'A').metrics.advance, 0);
}

TEST_F(TypefaceTest, ThePurgeKeepsOnlyTheCachesInUse) {
  GlyphCachePurge();
  GlyphCacheLease held(Paint(20));
  {
    GlyphCacheLease other(Paint(30));
  }
  EXPECT_EQ(GlyphCacheCount(), 2u);
  GlyphCachePurge();
  EXPECT_EQ(GlyphCacheCount(), 1u);
  EXPECT_EQ(held.Find(U'A').face, text_.get());
}

TEST_F(TypefaceTest, LineMetricsScaleWithTheSize) {
  const FontMetrics small = text_->LineMetrics(10);
  const FontMetrics large = text_->LineMetrics(20);
  EXPECT_LT(small.ascent, 0);
  EXPECT_GT(small.descent, 0);
  EXPECT_FLOAT_EQ(large.ascent, 2 * small.ascent);
  EXPECT_FLOAT_EQ(large.descent, 2 * small.descent);
}

TEST_F(TypefaceTest, TheBitmapPainterDrawsTheGlyphInThePaintsColour) {
  auto bitmap = Bitmap::Allocate(40, 40);
  ASSERT_TRUE(bitmap);
  {
    BitmapGlyphPainter painter(*bitmap);
    GlyphCacheLease cache(Paint(32));
    painter.DrawGlyph({.typeface = text_, .size = 32, .color = 0xFFFFFFFF}, cache.Find(U'H'), 4, 32);
    // Beside the bitmap: clipped, not written.
    painter.DrawGlyph({.typeface = text_, .size = 32}, cache.Find(U'H'), -100, 500);
  }
  size_t white = 0;
  for (const Pixel pixel : bitmap->Pixels()) white += pixel == 0xFFFFFFFF;
  EXPECT_GT(white, 20u);
  EXPECT_EQ(bitmap->At(39, 0), 0u);  // right of the H and above it
}

}  // namespace
