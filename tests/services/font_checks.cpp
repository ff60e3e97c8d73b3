// HII Font as the setup measures and draws text with it: which characters have glyphs and of what size, a line drawn
// into an image that the font allocates and into one of the caller's, and how text is laid out into rows, wrapped,
// clipped and refused. Each answer is the firmware's system font's, so that the host's font keeps to it.

#include <iterator>
#include <vector>

#include "tests/services/check.h"
#include "tests/services/checks.h"
#include "uefi/handles.h"
#include "uefi/hii_font.h"
#include "uefi/pool.h"

namespace service_checks {
namespace {

constexpr uint16_t kGlyphWidth = 8;
constexpr uint16_t kGlyphHeight = 19;
constexpr size_t kBaseline = 0;
// Every image that StringToImage allocates has this size, whatever the text, the flags or the screen's mode.
constexpr uint16_t kAllocatedWidth = 800;
constexpr uint16_t kAllocatedHeight = 600;
constexpr uint32_t kCodeUnits = 0x10000;
constexpr BltPixel kForeground{0xFE, 0xEC, 0x1C, 0};
constexpr BltPixel kBackground{0x20, 0x18, 0x10, 0};
constexpr FontDisplayInfo kColours{.foregroundColor = kForeground,
                                   .backgroundColor = kBackground,
                                   .fontInfoMask = kFontInfoSysFont | kFontInfoSysSize | kFontInfoSysStyle,
                                   .fontInfo = {}};

// An image that the font allocated: the record and its bitmap are two pool blocks.
struct FontImage {
  ImageOutput* image = nullptr;
  ~FontImage() {
    if (!image) return;
    if (image->image.bitmap) PoolDeleter{}(image->image.bitmap);
    PoolDeleter{}(image);
  }
};

// The pixels of the top-left `width` x `height` of an image are all in the two colours, and both are there.
Verdict ExpectTwoColours(const ImageOutput& image, size_t width, size_t height) {
  CHECK_THAT(image.width >= width && image.height >= height, "an image of %ux%u for a line of %ux%u", image.width,
             image.height, width, height);
  size_t foreground = 0;
  size_t background = 0;
  for (size_t y = 0; y < height; ++y) {
    for (size_t x = 0; x < width; ++x) {
      const BltPixel pixel = image.image.bitmap[y * image.width + x];
      CHECK_THAT(pixel == kForeground || pixel == kBackground, "pixel %u,%u is in neither colour", x, y);
      ++(pixel == kForeground ? foreground : background);
    }
  }
  CHECK_THAT(foreground > 0 && background > 0, "the line has %u foreground and %u background pixels", foreground,
             background);
  return Pass();
}

}  // namespace

Verdict HiiFontMeasuresAndDrawsALine() {
  auto* font = LocateProtocol<HiiFontProtocol>();
  CHECK_THAT(font != nullptr, "there is no HII Font");
  // As the setup draws a line: once into an image of the font's own to learn the line's size, then into its own.
  constexpr char16_t kLine[] = u"Setup";
  constexpr size_t kLineWidth = (sizeof(kLine) / sizeof(char16_t) - 1) * kGlyphWidth;
  FontImage measured;
  PoolPtr<HiiRowInfo> rows;
  size_t rowCount = 0;
  CHECK_OK(font->StringToImage(font, kHiiOutFlagWrap, kLine, &kColours, &measured.image, 0, 0, Out(rows), &rowCount,
                               nullptr));
  CHECK_THAT(measured.image && rows && rowCount == 1, "a short line made %u rows", rowCount);
  CHECK_THAT(measured.image->width == kAllocatedWidth && measured.image->height == kAllocatedHeight,
             "the font allocated an image of %ux%u", measured.image->width, measured.image->height);
  const HiiRowInfo& row = rows.get()[0];
  CHECK_THAT(row.startIndex == 0 && row.endIndex == 4 && row.lineWidth == kLineWidth && row.lineHeight == kGlyphHeight,
             "the row holds characters %u to %u in %ux%u", row.startIndex, row.endIndex, row.lineWidth, row.lineHeight);
  CHECK_STEP(ExpectTwoColours(*measured.image, kLineWidth, kGlyphHeight));

  std::vector<BltPixel> pixels(kLineWidth * kGlyphHeight, BltPixel{});
  ImageOutput target{.width = kLineWidth, .height = kGlyphHeight, .image = {.bitmap = pixels.data()}};
  ImageOutput* targetPointer = &target;
  CHECK_OK(
      font->StringToImage(font, kHiiOutFlagWrap, kLine, &kColours, &targetPointer, 0, 0, nullptr, nullptr, nullptr));
  CHECK_STEP(ExpectTwoColours(target, kLineWidth, kGlyphHeight));
  for (size_t i = 0; i < pixels.size(); ++i) {
    CHECK_THAT(pixels[i] == measured.image->image.bitmap[i / kLineWidth * measured.image->width + i % kLineWidth],
               "the line drawn into the caller's image differs at pixel %u", i);
  }

  return Pass();
}

Verdict HiiFontHasTheFirmwaresGlyphs() {
  // The code units with a glyph, all 8 x 19: Latin-1 (and the null character), the arrows, the box drawing and
  // blocks of text consoles. Nothing else: no Cyrillic, Greek, CJK or Hangul.
  struct Range {
    char16_t first;
    char16_t last;
  };
  constexpr Range kCovered[] = {
      {0x0000, 0x0000}, {0x0020, 0x007E}, {0x00A0, 0x00FF}, {0x2190, 0x2193}, {0x2500, 0x2500}, {0x2502, 0x2502},
      {0x250C, 0x250C}, {0x2510, 0x2510}, {0x2514, 0x2514}, {0x2518, 0x2518}, {0x251C, 0x251C}, {0x2524, 0x2524},
      {0x252C, 0x252C}, {0x2534, 0x2534}, {0x253C, 0x253C}, {0x2550, 0x256C}, {0x2588, 0x2588}, {0x2591, 0x2591},
      {0x25B2, 0x25B2}, {0x25BA, 0x25BA}, {0x25BC, 0x25BC}, {0x25C4, 0x25C4}};
  constexpr size_t kUntouched = SIZE_MAX;
  auto* font = LocateProtocol<HiiFontProtocol>();
  CHECK_THAT(font != nullptr, "there is no HII Font");
  size_t range = 0;
  for (uint32_t code = 0; code < kCodeUnits; ++code) {
    const auto character = static_cast<char16_t>(code);
    while (range < std::size(kCovered) && kCovered[range].last < character) ++range;
    const bool covered = range < std::size(kCovered) && kCovered[range].first <= character;
    FontImage glyph;
    size_t baseline = kUntouched;
    const Status status = font->GetGlyph(font, character, nullptr, &glyph.image, &baseline);
    if (covered) {
      CHECK_THAT(status == EFI_SUCCESS && glyph.image && glyph.image->width == kGlyphWidth &&
                     glyph.image->height == kGlyphHeight && baseline == kBaseline,
                 "U+%04x: %r, a glyph of %ux%u, baseline %u", code, status, glyph.image ? glyph.image->width : 0,
                 glyph.image ? glyph.image->height : 0, baseline);
    } else {
      // An unknown glyph comes with no image and no baseline.
      CHECK_THAT(status == EFI_WARN_UNKNOWN_GLYPH && !glyph.image && baseline == kUntouched,
                 "U+%04x has no glyph, yet gave %r, %a and baseline %u", code, status,
                 glyph.image ? "an image" : "no image", baseline);
    }
  }
  return Pass();
}

Verdict HiiFontLaysOutTextAsTheFirmwareDoes() {
  struct Row {
    size_t start;
    size_t end;
    size_t width;
    size_t height;
  };
  constexpr size_t kMostRows = 4;
  struct Case {
    const char16_t* text;
    uint32_t flags;
    uint16_t width;  // Of the caller's image; 0 lets the font allocate one.
    uint16_t height;
    size_t x;
    size_t y;
    Status status;
    size_t rowCount;
    Row rows[kMostRows];
  };
  constexpr uint16_t kWide = 100;
  constexpr uint16_t kFiveCells = 5 * kGlyphWidth;
  constexpr uint16_t kThreeRows = 3 * kGlyphHeight + 3;
  constexpr uint32_t kCleanX = kHiiOutFlagClip | kHiiOutFlagClipCleanX;
  constexpr uint32_t kCleanY = kHiiOutFlagClip | kHiiOutFlagClipCleanY;
  constexpr char16_t kHundredAndTwenty[] =
      u"0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
      u"01234567890123456789";
  const Case cases[] = {
      // Each line break ends a row before it; a carriage return and a line feed make two rows.
      {u"a\nb", 0, 0, 0, 0, 0, EFI_SUCCESS, 2, {{0, 0, 8, 19}, {2, 2, 8, 19}}},
      {u"a\r\nb", 0, 0, 0, 0, 0, EFI_SUCCESS, 3, {{0, 0, 8, 19}, {2, 1, 0, 19}, {3, 3, 8, 19}}},
      {u"ab\ncd", kHiiIgnoreLineBreak, 0, 0, 0, 0, EFI_SUCCESS, 1, {{0, 3, 32, 19}}},
      // A character without a glyph fails the text unless it is to be ignored; Cyrillic and CJK have none.
      {u"A\u0416B", 0, 0, 0, 0, 0, EFI_INVALID_PARAMETER, 0, {}},
      {u"A\u4E2DB", 0, kWide, kGlyphHeight, 0, 0, EFI_INVALID_PARAMETER, 0, {}},
      {u"A\u4E2DB", kHiiIgnoreIfNoGlyph, 0, 0, 0, 0, EFI_SUCCESS, 1, {{0, 2, 16, 19}}},
      // An image of the font's own is neither clipped nor transparent; clean clipping needs clipping.
      {u"Setup", kHiiOutFlagClip, 0, 0, 0, 0, EFI_INVALID_PARAMETER, 0, {}},
      {u"Setup", kHiiOutFlagTransparent, 0, 0, 0, 0, EFI_INVALID_PARAMETER, 0, {}},
      {u"xy", kHiiOutFlagClipCleanX, 12, kGlyphHeight, 0, 0, EFI_INVALID_PARAMETER, 0, {}},
      // The allocated image is 800 x 600: a longer line is cut, and so is a row below or beside its edge.
      {kHundredAndTwenty, 0, 0, 0, 0, 0, EFI_SUCCESS, 1, {{0, 99, 800, 19}}},
      {u"Setup", 0, 0, 0, 795, 590, EFI_SUCCESS, 1, {{0, 0, 5, 10}}},
      // In the caller's image: cut at its edges, or with clean clipping left out where a cell does not fit whole.
      {u"xy", 0, 12, kGlyphHeight, 0, 0, EFI_SUCCESS, 1, {{0, 1, 12, 19}}},
      {u"xy", kCleanX, 12, kGlyphHeight, 0, 0, EFI_SUCCESS, 1, {{0, 0, 8, 19}}},
      {u"a\nb\nc", 0, kWide, 2 * kGlyphHeight + 2, 0, 0, EFI_SUCCESS, 3, {{0, 0, 8, 19}, {2, 2, 8, 19}, {4, 4, 8, 2}}},
      {u"a\nb\nc", kCleanY, kWide, 2 * kGlyphHeight + 2, 0, 0, EFI_SUCCESS, 2, {{0, 0, 8, 19}, {2, 2, 8, 19}}},
      // Wrapping breaks at the last space before the character that does not fit, even when that character is a
      // space; the space belongs to neither row. Text that cannot be broken ends where it leaves the image.
      {u"ab cd ef gh ij",
       kHiiOutFlagWrap,
       kFiveCells,
       kThreeRows,
       0,
       0,
       EFI_SUCCESS,
       4,
       {{0, 1, 16, 19}, {3, 4, 16, 19}, {6, 7, 16, 19}, {9, 13, 40, 3}}},
      {u"ab  cd", kHiiOutFlagWrap, 3 * kGlyphWidth, kThreeRows, 0, 0, EFI_SUCCESS, 2, {{0, 1, 16, 19}, {3, 5, 24, 19}}},
      {u"ghijkl\nab", kHiiOutFlagWrap, kFiveCells, kThreeRows, 0, 0, EFI_SUCCESS, 1, {{0, 4, 40, 19}}},
      {u"ab-cdef", kHiiOutFlagWrap, kFiveCells, kThreeRows, 0, 0, EFI_SUCCESS, 1, {{0, 4, 40, 19}}},
  };

  auto* font = LocateProtocol<HiiFontProtocol>();
  CHECK_THAT(font != nullptr, "there is no HII Font");
  for (const Case& c : cases) {
    std::vector<BltPixel> pixels(size_t{c.width} * c.height);
    ImageOutput given{.width = c.width, .height = c.height, .image = {.bitmap = pixels.data()}};
    ImageOutput* target = c.width ? &given : nullptr;
    PoolPtr<HiiRowInfo> rows;
    size_t rowCount = 0;
    const Status status =
        font->StringToImage(font, c.flags, c.text, &kColours, &target, c.x, c.y, Out(rows), &rowCount, nullptr);
    // The font's own image, which it hands over even when a character without a glyph fails the text.
    FontImage allocated{c.width ? nullptr : target};
    CHECK_THAT(status == c.status, "\"%s\" with flags %x gave %r, not %r", c.text, c.flags, status, c.status);
    if (!c.width) {
      // Flags refused for an image of the font's own are refused before it is allocated; a missing glyph after.
      const bool expected = status == EFI_SUCCESS || !(c.flags & (kHiiOutFlagClip | kHiiOutFlagTransparent));
      CHECK_THAT(expected == (allocated.image != nullptr), "\"%s\" with flags %x: %a image", c.text, c.flags,
                 allocated.image ? "an" : "no");
      CHECK_THAT(!allocated.image ||
                     (allocated.image->width == kAllocatedWidth && allocated.image->height == kAllocatedHeight),
                 "\"%s\": an allocated image of %ux%u", c.text, allocated.image->width, allocated.image->height);
    }
    if (Failed(status)) continue;
    CHECK_THAT(rowCount == c.rowCount, "\"%s\" with flags %x made %u rows, not %u", c.text, c.flags, rowCount,
               c.rowCount);
    for (size_t i = 0; i < rowCount; ++i) {
      const HiiRowInfo& row = rows.get()[i];
      const Row& expected = c.rows[i];
      CHECK_THAT(row.startIndex == expected.start && row.endIndex == expected.end && row.lineWidth == expected.width &&
                     row.lineHeight == expected.height && row.baselineOffset == kBaseline,
                 "\"%s\" with flags %x: row %u holds %u to %u in %ux%u, baseline %u", c.text, c.flags, i,
                 row.startIndex, row.endIndex, row.lineWidth, row.lineHeight, row.baselineOffset);
    }
  }
  return Pass();
}

}  // namespace service_checks
