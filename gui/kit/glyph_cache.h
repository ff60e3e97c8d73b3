// The glyph cache: for one typeface at one size, the glyph that draws each character and its metrics, found once and
// kept. A measuring walk takes the cache for its paint, asks it one character at a time and gives it back; nothing is
// shaped or allocated per character once the cache has seen it.
#pragma once

#include <cstdint>

#include "gui/kit/text_paint.h"
#include "gui/kit/typeface.h"

struct CachedGlyph {
  Typeface* face = nullptr;  // the face that draws it: the paint's own, or the first loaded one that has it
  uint32_t index = 0;
  GlyphMetrics metrics;
};

class GlyphCache;

// The cache for a paint's typeface and size, held for the duration of one call. Without any loaded typeface every
// glyph measures 0 and nothing draws.
class GlyphCacheLease {
 public:
  explicit GlyphCacheLease(const TextPaint& paint);
  ~GlyphCacheLease();
  GlyphCacheLease(const GlyphCacheLease&) = delete;
  GlyphCacheLease& operator=(const GlyphCacheLease&) = delete;

  const CachedGlyph& Find(char32_t character);
  FontMetrics LineMetrics() const;

 private:
  GlyphCache* cache_ = nullptr;
};

// Forgets every cache that no call holds; leaving setup does this once its typefaces are released.
void GlyphCachePurge();
// How many typeface-and-size caches are kept, for tests of the purge.
size_t GlyphCacheCount();
