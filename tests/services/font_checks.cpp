// HII Font as the setup measures and draws text with it: a glyph's size, a character without a glyph, and a line
// drawn into an image that the font allocates and into one of the caller's.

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
constexpr char16_t kPrivateUse = u'\uE000';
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
  {
    FontImage glyph;
    CHECK_OK(font->GetGlyph(font, u'A', nullptr, &glyph.image, nullptr));
    CHECK_THAT(glyph.image && glyph.image->width == kGlyphWidth && glyph.image->height == kGlyphHeight,
               "a glyph of %ux%u", glyph.image ? glyph.image->width : 0, glyph.image ? glyph.image->height : 0);
  }
  {
    FontImage glyph;
    CHECK_STATUS(EFI_WARN_UNKNOWN_GLYPH, font->GetGlyph(font, kPrivateUse, nullptr, &glyph.image, nullptr));
  }

  // As the setup draws a line: once into an image of the font's own to learn the line's size, then into its own.
  constexpr char16_t kLine[] = u"Setup";
  constexpr size_t kLineWidth = (sizeof(kLine) / sizeof(char16_t) - 1) * kGlyphWidth;
  FontImage measured;
  PoolPtr<HiiRowInfo> rows;
  size_t rowCount = 0;
  CHECK_OK(font->StringToImage(font, kHiiOutFlagWrap, kLine, &kColours, &measured.image, 0, 0, Out(rows), &rowCount,
                               nullptr));
  CHECK_THAT(measured.image && rows && rowCount == 1, "a short line made %u rows", rowCount);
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

  // A line break starts a row.
  FontImage broken;
  PoolPtr<HiiRowInfo> brokenRows;
  CHECK_OK(font->StringToImage(font, kHiiOutFlagWrap, u"a\nb", &kColours, &broken.image, 0, 0, Out(brokenRows),
                               &rowCount, nullptr));
  CHECK_THAT(rowCount == 2, "two lines made %u rows", rowCount);
  const HiiRowInfo& second = brokenRows.get()[1];
  CHECK_THAT(second.startIndex == 2 && second.lineWidth == kGlyphWidth, "the second row starts at %u, %u wide",
             second.startIndex, second.lineWidth);
  return Pass();
}

}  // namespace service_checks
