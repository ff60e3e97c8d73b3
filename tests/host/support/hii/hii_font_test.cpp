// HII Font: glyphs, text drawn into new and given images (wrapping, clipping, line breaks, colours), strings by id
// and the font search, as the firmware's system font answers them.
#include "tests/support/hii/hii_font.h"

#include <gtest/gtest.h>

#include "tests/host/support/hii/hii_fixtures.h"
#include "tests/support/hii/host_hii.h"
#include "uefi/handles.h"
#include "uefi/variable.h"

namespace {

constexpr BltPixel kInk{0x10, 0x20, 0x30, 0};
constexpr BltPixel kPaper{0xF0, 0xE0, 0xD0, 0};
constexpr size_t kNoColumn = SIZE_MAX;
constexpr size_t H = HostHiiFont::kGlyphHeight;
constexpr size_t kNarrow = HostHiiFont::kGlyphWidth;

// A record of what StringToImage returned, with the pool blocks freed.
struct Drawn {
  Status status;
  std::vector<HiiRowInfo> rows;
  std::vector<size_t> columns;
};

class HiiFont : public testing::Test {
 protected:
  Drawn Draw(StringView text, uint32_t flags, ImageOutput** image, size_t x = 0, size_t y = 0) {
    Drawn drawn;
    HiiRowInfo* rows = nullptr;
    size_t rowCount = 0;
    drawn.columns.assign(text.size(), 0);
    drawn.status = font->StringToImage(font, flags, String(text).c_str(), &colours, image, x, y, &rows, &rowCount,
                                       drawn.columns.data());
    if (rows) drawn.rows.assign(rows, rows + rowCount);
    if (rows) gBoot->FreePool(rows);
    return drawn;
  }
  static void Free(ImageOutput* image) {
    gBoot->FreePool(image->image.bitmap);
    gBoot->FreePool(image);
  }
  // Whether the cell at (left, top) of the image shows the glyph in the colours.
  static bool Shows(const ImageOutput& image, char16_t glyph, size_t left, size_t top) {
    for (size_t y = 0; y < H; ++y) {
      for (size_t x = 0; x < HostHiiFont::GlyphWidth(glyph); ++x) {
        const BltPixel expected = HostHiiFont::GlyphPixel(glyph, x, y) ? kInk : kPaper;
        if (image.image.bitmap[(top + y) * image.width + left + x] != expected) return false;
      }
    }
    return true;
  }

  HostFirmware firmware;
  HiiFontProtocol* font = LocateProtocol<HiiFontProtocol>();
  FontDisplayInfo colours{kInk, kPaper, 0, {}};
};

TEST_F(HiiFont, GlyphsAreTheFirmwaresAndUnknownOnesHaveNoImage) {
  ASSERT_EQ(font, HostHii::Of(firmware).font().protocol());
  EXPECT_EQ(ProtocolOn<HiiFontProtocol>(HostHii::Of(firmware).handle()), font);
  const struct {
    char16_t character;
    bool known;
  } cases[] = {{u'A', true},   {u'é', true},   {u'┌', true},    {u'█', true},   {u'Ж', false},
               {u'中', false}, {u'한', false}, {0x0007, false}, {0xE000, false}};
  for (const auto& [character, known] : cases) {
    ImageOutput* glyph = nullptr;
    constexpr size_t kUntouched = 99;
    size_t baseline = kUntouched;
    EXPECT_EQ(font->GetGlyph(font, character, &colours, &glyph, &baseline),
              known ? EFI_SUCCESS : EFI_WARN_UNKNOWN_GLYPH)
        << int(character);
    if (!known) {
      EXPECT_FALSE(glyph);
      EXPECT_EQ(baseline, kUntouched);
      continue;
    }
    ASSERT_TRUE(glyph);
    EXPECT_EQ(glyph->width, kNarrow);
    EXPECT_EQ(glyph->height, H);
    EXPECT_EQ(baseline, HostHiiFont::kBaseline);
    EXPECT_TRUE(Shows(*glyph, character, 0, 0));
    Free(glyph);
  }
  ImageOutput* given = reinterpret_cast<ImageOutput*>(&colours);
  EXPECT_EQ(font->GetGlyph(font, u'A', nullptr, &given, nullptr), EFI_INVALID_PARAMETER);
  EXPECT_NE(HostHiiFont::GlyphPixel(u'A', 3, 5), HostHiiFont::GlyphPixel(u'B', 3, 5));
  for (size_t y = 0; y < H; ++y) EXPECT_FALSE(HostHiiFont::GlyphPixel(u' ', 1, y));

  firmware.faults().FailNth("GetGlyph", 1, EFI_OUT_OF_RESOURCES);
  ImageOutput* glyph = nullptr;
  EXPECT_EQ(font->GetGlyph(font, u'A', nullptr, &glyph, nullptr), EFI_OUT_OF_RESOURCES);
  EXPECT_FALSE(glyph);
}

TEST_F(HiiFont, ANewImageHasTheFirmwaresSizeAndEachLineBreakEndsARow) {
  ImageOutput* image = nullptr;
  const Drawn drawn = Draw(u"Ab\r\nz", 0, &image, 2, 1);
  ASSERT_EQ(drawn.status, EFI_SUCCESS);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, HostHiiFont::kImageWidth);
  EXPECT_EQ(image->height, HostHiiFont::kImageHeight);
  EXPECT_TRUE(Shows(*image, u'A', 2, 1));
  EXPECT_TRUE(Shows(*image, u'b', 2 + kNarrow, 1));
  EXPECT_TRUE(Shows(*image, u'z', 2, 1 + 2 * H));  // The carriage return and the line feed make a row each.
  EXPECT_EQ(image->image.bitmap[0], BltPixel{});   // Outside the cells the image stays black.
  EXPECT_EQ(drawn.columns, (std::vector<size_t>{2, 10, kNoColumn, kNoColumn, 2}));
  ASSERT_EQ(drawn.rows.size(), 3u);
  EXPECT_EQ(drawn.rows[0].endIndex, 1u);
  EXPECT_EQ(drawn.rows[0].lineWidth, 2 * kNarrow);
  EXPECT_EQ(drawn.rows[1].startIndex, 3u);
  EXPECT_EQ(drawn.rows[1].endIndex, 2u);
  EXPECT_EQ(drawn.rows[1].lineWidth, 0u);
  EXPECT_EQ(drawn.rows[2].startIndex, 4u);
  EXPECT_EQ(drawn.rows[0].lineHeight, H);
  Free(image);

  // Ignored line breaks are taken out of the text, so the columns after one move up; the last is left as it was.
  image = nullptr;
  const Drawn flat = Draw(u"a\n\u0007b", kHiiIgnoreLineBreak | kHiiIgnoreIfNoGlyph, &image);
  ASSERT_EQ(flat.status, EFI_SUCCESS);
  EXPECT_EQ(flat.columns, (std::vector<size_t>{0, kNoColumn, kNarrow, 0}));
  ASSERT_EQ(flat.rows.size(), 1u);
  EXPECT_EQ(flat.rows[0].endIndex, 2u);
  EXPECT_EQ(flat.rows[0].lineWidth, 2 * kNarrow);
  Free(image);

  // A character without a glyph fails the text, and the image comes back all the same, blank.
  image = nullptr;
  EXPECT_EQ(Draw(u"Aж", 0, &image).status, EFI_INVALID_PARAMETER);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, HostHiiFont::kImageWidth);
  EXPECT_EQ(image->image.bitmap[0], BltPixel{});
  Free(image);
}

TEST_F(HiiFont, AGivenImageWrapsAtSpacesAndClips) {
  std::vector<BltPixel> pixels(5 * kNarrow * 2 * H, kInk);
  ImageOutput given{static_cast<uint16_t>(5 * kNarrow), static_cast<uint16_t>(2 * H), {pixels.data()}};
  ImageOutput* image = &given;

  // "ab cd" fits five cells, but the space after it does not, so the row breaks at the space before "cd"; the third
  // row, "ghijk", is below the image.
  const Drawn wrapped = Draw(u"ab cd ghijkl", kHiiOutFlagWrap | kHiiOutFlagTransparent, &image);
  ASSERT_EQ(wrapped.status, EFI_SUCCESS);
  ASSERT_EQ(wrapped.rows.size(), 2u);
  EXPECT_EQ(wrapped.rows[0].endIndex, 1u);
  EXPECT_EQ(wrapped.rows[1].startIndex, 3u);
  EXPECT_EQ(wrapped.rows[1].endIndex, 4u);
  EXPECT_EQ(wrapped.rows[1].lineWidth, 2 * kNarrow);
  EXPECT_EQ(wrapped.columns[3], 0u);
  EXPECT_EQ(wrapped.columns[6], kNoColumn);
  EXPECT_EQ(pixels[0], kInk);  // Transparent: the paper is not drawn.

  // A word that does not fit moves to the next row whole; a word that cannot be broken ends the text.
  const Drawn moved = Draw(u"ab cdef", kHiiOutFlagWrap, &image);
  EXPECT_EQ(moved.columns, (std::vector<size_t>{0, kNarrow, kNoColumn, 0, kNarrow, 2 * kNarrow, 3 * kNarrow}));
  EXPECT_EQ(moved.rows[0].endIndex, 1u);
  EXPECT_TRUE(Shows(given, u'c', 0, H));
  const Drawn unbroken = Draw(u"ghijkl\nab", kHiiOutFlagWrap, &image);
  ASSERT_EQ(unbroken.rows.size(), 1u);
  EXPECT_EQ(unbroken.rows[0].endIndex, 4u);
  EXPECT_EQ(unbroken.columns[7], kNoColumn);

  // With clean clipping, a cell that does not fit whole is not drawn; without, it is cut at the edge, and so is the
  // row's width.
  std::fill(pixels.begin(), pixels.end(), kPaper);
  given.width = static_cast<uint16_t>(kNarrow + kNarrow / 2);
  const Drawn clean = Draw(u"xy", kHiiOutFlagClip | kHiiOutFlagClipCleanX | kHiiOutFlagClipCleanY, &image, 0, 1);
  EXPECT_EQ(clean.columns, (std::vector<size_t>{0, kNoColumn}));
  const Drawn cut = Draw(u"xy", 0, &image);
  EXPECT_EQ(cut.columns, (std::vector<size_t>{0, kNarrow}));
  EXPECT_EQ(cut.rows[0].lineWidth, given.width);

  // A row that starts below the image is not drawn, nor reported; one partly inside is, as high as it shows.
  const Drawn below = Draw(u"x", 0, &image, 0, 2 * H);
  EXPECT_TRUE(below.rows.empty());
  EXPECT_EQ(below.columns[0], kNoColumn);
  const Drawn edge = Draw(u"x", 0, &image, 0, 2 * H - 1);
  ASSERT_EQ(edge.rows.size(), 1u);
  EXPECT_EQ(edge.rows[0].lineHeight, 1u);

  for (const uint32_t refused : {kHiiOutFlagWrap | kHiiOutFlagClipCleanX, kHiiOutFlagClipCleanY}) {
    EXPECT_EQ(Draw(u"x", refused, &image).status, EFI_INVALID_PARAMETER) << refused;
  }
  ImageOutput* none = nullptr;
  EXPECT_EQ(Draw(u"x", kHiiOutFlagClip, &none).status, EFI_INVALID_PARAMETER);
  EXPECT_FALSE(none);
  EXPECT_EQ(font->StringToImage(font, 0, u"x", nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr),
            EFI_INVALID_PARAMETER);
}

TEST_F(HiiFont, TextGoesStraightToTheScreenWhenAsked) {
  GraphicsOutputProtocol* screen = LocateProtocol<GraphicsOutputProtocol>();
  ASSERT_TRUE(screen);
  ImageOutput whole{static_cast<uint16_t>(screen->mode->info->horizontalResolution),
                    static_cast<uint16_t>(screen->mode->info->verticalResolution),
                    {}};
  whole.image.screen = screen;
  ImageOutput* image = &whole;
  ASSERT_EQ(Draw(u"Hi", kHiiDirectToScreen, &image, 100, 50).status, EFI_SUCCESS);
  BltPixel cell[kNarrow * H];
  ASSERT_EQ(screen->Blt(screen, cell, BltOperation::VideoToBltBuffer, 108, 50, 0, 0, kNarrow, H, 0), EFI_SUCCESS);
  ImageOutput copy{kNarrow, H, {cell}};
  EXPECT_TRUE(Shows(copy, u'i', 0, 0));
  ImageOutput* none = nullptr;
  EXPECT_EQ(Draw(u"Hi", kHiiDirectToScreen, &none).status, EFI_INVALID_PARAMETER);
}

TEST_F(HiiFont, StringsByIdComeInTheAskedOrTheSystemLanguage) {
  using namespace hii_fixture;
  const uint8_t english[] = {kStringUcs2, 'O', 0, 'k', 0, 0, 0};
  const uint8_t french[] = {kStringUcs2, 'O', 0, 'u', 0, 'i', 0, 0, 0};
  const auto list = PackageList(kListGuid, {StringsPackage("en-US", english), StringsPackage("fr-FR", french)});
  HiiDatabaseProtocol* database = LocateProtocol<HiiDatabaseProtocol>();
  HiiHandle handle = nullptr;
  ASSERT_EQ(database->NewPackageList(database, AsList(list), nullptr, &handle), EFI_SUCCESS);

  // The width of the one row tells which string was drawn: "Oui" is three cells.
  const auto drawnWidth = [&](const char* wanted) {
    ImageOutput* image = nullptr;
    HiiRowInfo* rows = nullptr;
    size_t rowCount = 0;
    EXPECT_EQ(font->StringIdToImage(font, 0, handle, 1, wanted, nullptr, &image, 0, 0, &rows, &rowCount, nullptr),
              EFI_SUCCESS);
    const size_t width = rows && rowCount == 1 ? rows[0].lineWidth : 0;
    if (rows) gBoot->FreePool(rows);
    if (image) Free(image);
    return width;
  };
  EXPECT_EQ(drawnWidth("fr-FR"), 3 * kNarrow);
  const std::string_view language = "fr-FR";
  ASSERT_EQ((Variable{u"PlatformLang", kGlobalVariableGuid}.Write(
                kVariableNvBootRuntime, {reinterpret_cast<const uint8_t*>(language.data()), language.size() + 1})),
            EFI_SUCCESS);
  EXPECT_EQ(drawnWidth(nullptr), 3 * kNarrow);
  ImageOutput* image = nullptr;
  EXPECT_EQ(font->StringIdToImage(font, 0, handle, 9, "en-US", nullptr, &image, 0, 0, nullptr, nullptr, nullptr),
            EFI_NOT_FOUND);
  EXPECT_FALSE(image);
}

TEST_F(HiiFont, TheSearchFindsTheOneFontOnce) {
  FontHandle found = nullptr;
  FontDisplayInfo* info = nullptr;
  ASSERT_EQ(font->GetFontInfo(font, &found, nullptr, &info, u"Ok é"), EFI_SUCCESS);
  ASSERT_TRUE(found && info);
  EXPECT_EQ(info->fontInfo.fontSize, H);
  EXPECT_EQ(StringView(info->fontInfo.fontName), HostHiiFont::kFontName);
  EXPECT_EQ(info->foregroundColor, HostHiiFont::kDefaultForeground);
  gBoot->FreePool(info);
  EXPECT_EQ(font->GetFontInfo(font, &found, nullptr, nullptr, nullptr), EFI_NOT_FOUND);
  EXPECT_EQ(found, nullptr);

  // A size that the font lacks, or a character without a glyph (CJK has none), is not found unless the caller allows
  // it.
  FontDisplayInfo wanted{kInk, kPaper, 0, {kHiiFontStyleNormal, 24, {}}};
  EXPECT_EQ(font->GetFontInfo(font, &found, &wanted, nullptr, nullptr), EFI_NOT_FOUND);
  wanted.fontInfoMask = kFontInfoAnyFont | kFontInfoResize;
  EXPECT_EQ(font->GetFontInfo(font, &found, &wanted, nullptr, nullptr), EFI_SUCCESS);
  found = nullptr;
  EXPECT_EQ(font->GetFontInfo(font, &found, &wanted, nullptr, u"中"), EFI_NOT_FOUND);
}

}  // namespace
