// A typeface: one TrueType font file of the setup, loaded through FreeType, with the Cairo face that draws it. Every
// typeface that loads joins one list in load order; a character that a face lacks is taken from the first other face
// of that list that has it, so that one face for Latin and Cyrillic and one for the CJK languages read as one font.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "uefi/pool.h"
#include "uefi/status.h"

typedef struct _cairo_font_face cairo_font_face_t;

// One pixel in the 16.16 fixed point of glyph advances.
inline constexpr int32_t kFixedPointOne = 1 << 16;

// What laying out text needs of one glyph at one size.
struct GlyphMetrics {
  int32_t advance = 0;   // pixels in 16.16 fixed point
  int8_t leftDelta = 0;  // the hinter's changes to the side bearings, in 1/64 pixel
  int8_t rightDelta = 0;
};

// Distances from the baseline at one size, in pixels: the ascent is negative (above the baseline), the descent
// positive, and the leading the extra space between one line's descent and the next line's ascent.
struct FontMetrics {
  float ascent = 0;
  float descent = 0;
  float leading = 0;
};

class Typeface {
 public:
  // Takes the font file's bytes. A file that FreeType cannot read is EFI_VOLUME_CORRUPTED, and the setup goes on
  // with the faces it has.
  static Result<std::shared_ptr<Typeface>> FromFile(PoolBuffer bytes);
  struct Faces;
  // Made only by `FromFile`: the key is private.
  class Key {
    friend class Typeface;
    Key() = default;
  };
  Typeface(Key, std::unique_ptr<Faces> faces, cairo_font_face_t* drawingFace);
  ~Typeface();
  Typeface(const Typeface&) = delete;
  Typeface& operator=(const Typeface&) = delete;

  // The face's glyph for a character; 0 (the face's "missing" glyph) when it has none.
  uint32_t GlyphIndex(char32_t character) const;
  // The glyph's advance and hinting deltas at `size` pixels; a glyph that does not load measures 0.
  GlyphMetrics Metrics(uint32_t glyph, float size) const;
  FontMetrics LineMetrics(float size) const;
  // Cairo's face over the same file, for drawing: owned by the typeface (and by whatever Cairo still caches).
  cairo_font_face_t* DrawingFace() const { return drawingFace_; }

  // The loaded typefaces, oldest first: the fallback order.
  static std::span<Typeface* const> Loaded();
  // Changes whenever a typeface loads or goes, so that a cache of fallback choices knows when to start again.
  static uint32_t LoadedGeneration();

 private:
  std::unique_ptr<Faces> faces_;
  cairo_font_face_t* drawingFace_ = nullptr;
};
