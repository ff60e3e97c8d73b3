// The JPEG and BMP decoders against an independent codec: files that it wrote decode to the pixels that it decodes
// them to (JPEG within rounding, BMP exactly), and the kinds that we do not take are refused rather than shown black.
#include <gtest/gtest.h>

#include "gui/images/bmp.h"
#include "gui/images/jpeg.h"
#include "tests/host/gui/images/reference_codec.h"
#include "tests/support/host_firmware.h"
#include "uefi/bytes.h"

namespace {

using reference_codec::Picture;
using reference_codec::Workspace;

// Our fixed-point inverse DCT and colour conversion against the reference's: a few levels at most, and hardly
// anything on average.
constexpr int kJpegLargestDifference = 4;
constexpr double kJpegMeanDifference = 0.5;

struct Difference {
  int largest = 0;
  double mean = 0;
};

template <typename PixelAt>
Difference Compare(const Picture& reference, PixelAt&& ours) {
  Difference difference;
  uint64_t total = 0;
  for (uint32_t y = 0; y < reference.height; ++y) {
    for (uint32_t x = 0; x < reference.width; ++x) {
      const uint32_t a = reference.At(x, y), b = ours(x, y);
      for (uint32_t shift : {16u, 8u, 0u}) {
        const int channel = std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
        difference.largest = std::max(difference.largest, channel);
        total += channel;
      }
    }
  }
  difference.mean = double(total) / (3.0 * reference.width * reference.height);
  return difference;
}

uint32_t BltColour(const BltImage& image, uint32_t x, uint32_t y) {
  const BltPixel& p = image.At(x, y);
  return uint32_t{p.red} << 16 | uint32_t{p.green} << 8 | p.blue;
}

class ReferenceCodec : public testing::Test {
 protected:
  // A test pattern of the size, through cjpeg with `options`.
  std::vector<uint8_t> Jpeg(uint32_t width, uint32_t height, const std::string& options) {
    workspace_.WritePpm("source.ppm", reference_codec::TestPattern(width, height));
    EXPECT_TRUE(workspace_.Run("cjpeg " + options + " -outfile picture.jpg source.ppm")) << options;
    return workspace_.Read("picture.jpg");
  }

  Picture ReferenceDecode(const std::string& options = "") {
    EXPECT_TRUE(workspace_.Run("djpeg -nosmooth -pnm " + options + " -outfile reference.ppm picture.jpg"));
    return workspace_.ReadPpm("reference.ppm");
  }

  HostFirmware firmware_;
  Workspace workspace_;
};

TEST_F(ReferenceCodec, JpegDecodesLikeTheReference) {
  struct Case {
    uint32_t width, height;
    const char* options;
    bool restarts;
  };
  const Case cases[] = {
      {100, 50, "-quality 90 -sample 2x2", false},  // 4:2:0, cropped from 112 x 64
      {64, 48, "-quality 90 -sample 1x1", false},   // 4:4:4, a multiple of the block size
      {37, 23, "-quality 75 -sample 1x1", false},
      {48, 33, "-quality 95 -sample 2x2 -optimize", false},  // tables of its own
      {70, 40, "-quality 85 -sample 2x2 -restart 3B", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const std::vector<uint8_t> jpeg = Jpeg(c.width, c.height, c.options);
    const Picture reference = ReferenceDecode();
    ASSERT_EQ(reference.width, c.width);

    Result<BltImage> blt = ImageJpegToBlt(jpeg);
    ASSERT_TRUE(blt) << StatusName(blt.status());
    EXPECT_EQ(blt->width, c.width);
    EXPECT_EQ(blt->height, c.height);
    const Difference bltDifference = Compare(reference, [&](uint32_t x, uint32_t y) { return BltColour(*blt, x, y); });
    EXPECT_LE(bltDifference.largest, kJpegLargestDifference);
    EXPECT_LE(bltDifference.mean, kJpegMeanDifference);
    for (uint32_t y = 0; y < c.height; ++y) EXPECT_EQ(blt->At(c.width - 1, y).reserved, 0);

    JpegDecoder decoder;
    Result<Bitmap> bitmap = decoder.Decode(jpeg);
    if (c.restarts) {
      EXPECT_EQ(bitmap.status(), EFI_UNSUPPORTED);  // the bitmap front end takes no restart intervals
      continue;
    }
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->Width(), c.width);
    EXPECT_EQ(PixelAlpha(bitmap->At(0, 0)), 0xFF);
    EXPECT_EQ(Compare(reference, [&](uint32_t x, uint32_t y) { return bitmap->At(x, y) & ~kPixelOpaque; }).largest,
              bltDifference.largest);
  }
}

TEST_F(ReferenceCodec, JpegKindsThatAreNotBaselineColourAreRefused) {
  for (const char* options : {"-progressive", "-grayscale", "-sample 2x1", "-sample 1x2", "-arithmetic", "-rgb"}) {
    SCOPED_TRACE(options);
    const std::vector<uint8_t> jpeg = Jpeg(32, 32, options);
    ASSERT_FALSE(jpeg.empty());
    EXPECT_EQ(ImageJpegToBlt(jpeg).status(), EFI_UNSUPPORTED);
    EXPECT_EQ(JpegDecoder().Decode(jpeg).status(), EFI_UNSUPPORTED);
  }
}

TEST_F(ReferenceCodec, DamagedJpegIsRefused) {
  const std::vector<uint8_t> jpeg = Jpeg(40, 40, "-sample 2x2");
  ASSERT_TRUE(ImageJpegToBlt(jpeg));
  // Cut inside the entropy data, inside the headers, and with the frame's size forged upwards.
  for (size_t keep : {jpeg.size() - 40, size_t{200}, size_t{20}, size_t{2}}) {
    EXPECT_EQ(ImageJpegToBlt(Bytes(jpeg).first(keep)).status(), EFI_UNSUPPORTED) << keep;
  }
  std::vector<uint8_t> forged = jpeg;
  for (size_t i = 0; i + 9 < forged.size(); ++i) {
    if (forged[i] == 0xFF && forged[i + 1] == 0xC0) {
      forged[i + 5] = forged[i + 7] = 0xFF;  // 65 thousand pixels a side, with the data of 40
      break;
    }
  }
  EXPECT_EQ(ImageJpegToBlt(forged).status(), EFI_UNSUPPORTED);
  // Without its JFIF segment only the BLT front end takes it.
  std::vector<uint8_t> bare = jpeg;
  ASSERT_EQ(bare[3], 0xE0);
  const size_t app0 = 2 + (size_t{bare[4]} << 8 | bare[5]);
  bare.erase(bare.begin() + 2, bare.begin() + 2 + static_cast<std::ptrdiff_t>(app0));
  EXPECT_TRUE(ImageJpegToBlt(bare));
  EXPECT_EQ(JpegDecoder().Decode(bare).status(), EFI_UNSUPPORTED);
}

TEST_F(ReferenceCodec, BmpFilesDecodeExactly) {
  Jpeg(45, 30, "-sample 1x1");
  // 24 bits a pixel, and 8 with a palette of the reference's own choosing.
  for (const std::string colours : {"", "-colors 100"}) {
    SCOPED_TRACE(colours);
    ASSERT_TRUE(workspace_.Run("djpeg -bmp " + colours + " -outfile picture.bmp picture.jpg"));
    const Picture reference = ReferenceDecode(colours);
    const std::vector<uint8_t> bmp = workspace_.Read("picture.bmp");
    ASSERT_EQ(bmp[28], colours.empty() ? 24 : 8);

    Result<BltImage> blt = ImageBmpToBlt(bmp);
    ASSERT_TRUE(blt) << StatusName(blt.status());
    EXPECT_EQ(Compare(reference, [&](uint32_t x, uint32_t y) { return BltColour(*blt, x, y); }).largest, 0);
    Result<Bitmap> bitmap = BmpImageDecoder().Decode(bmp);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(Compare(reference, [&](uint32_t x, uint32_t y) { return bitmap->At(x, y) & ~kPixelOpaque; }).largest, 0);
    EXPECT_EQ(PixelAlpha(bitmap->At(44, 29)), 0xFF);
  }
}

// A BMP of any depth: the header, a palette, and rows of the given bytes, each padded to 4 bytes.
std::vector<uint8_t> Bmp(uint32_t width, int32_t height, uint16_t bits, const std::vector<uint32_t>& palette,
                         const std::vector<std::vector<uint8_t>>& rows, uint32_t compression = 0) {
  ByteWriter out;
  const uint32_t pixelOffset = 54 + static_cast<uint32_t>(palette.size()) * 4;
  out.U8('B').U8('M').U32(0).U32(0).U32(pixelOffset);
  out.U32(40).U32(width).U32(static_cast<uint32_t>(height)).U16(1).U16(bits).U32(compression).U32(0).U32(0).U32(0);
  out.U32(static_cast<uint32_t>(palette.size())).U32(0);
  for (uint32_t colour : palette) out.U32(colour);
  for (const auto& row : rows) out.Bytes(row).Fill(AlignUp(row.size(), 4) - row.size());
  return out.Take();
}

TEST_F(ReferenceCodec, BmpDepthsRowsAndRefusals) {
  const std::vector<uint32_t> twoColours = {0x000000, 0x1CECFE};
  // 1 bit: the set bits take palette entry 1, the most significant bit first; rows run bottom-up.
  Result<BltImage> mono = ImageBmpToBlt(Bmp(10, 2, 1, twoColours, {{0x80, 0x40}, {0x01, 0xC0}}));
  ASSERT_TRUE(mono) << StatusName(mono.status());
  EXPECT_EQ(BltColour(*mono, 0, 1), 0x1CECFEu);
  EXPECT_EQ(BltColour(*mono, 1, 1), 0u);
  EXPECT_EQ(BltColour(*mono, 9, 1), 0x1CECFEu);
  EXPECT_EQ(BltColour(*mono, 7, 0), 0x1CECFEu);
  EXPECT_EQ(BltColour(*mono, 8, 0), 0x1CECFEu);
  // 4 bits: the high nibble first.
  Result<BltImage> nibbles = ImageBmpToBlt(Bmp(3, 1, 4, {0x111111, 0x222222, 0x333333}, {{0x21, 0x00}}));
  ASSERT_TRUE(nibbles);
  EXPECT_EQ(BltColour(*nibbles, 0, 0), 0x333333u);
  EXPECT_EQ(BltColour(*nibbles, 1, 0), 0x222222u);
  EXPECT_EQ(BltColour(*nibbles, 2, 0), 0x111111u);
  // 24 bits, three pixels wide: rows of 12 bytes, three of them fill.
  Result<BltImage> narrow =
      ImageBmpToBlt(Bmp(3, 2, 24, {}, {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}}));
  ASSERT_TRUE(narrow);
  EXPECT_EQ(BltColour(*narrow, 0, 0), 0x0C0B0Au);
  EXPECT_EQ(BltColour(*narrow, 2, 1), 0x090807u);

  // A palette index past the palette, compression, a top-down file, a short file and a forged size.
  EXPECT_EQ(ImageBmpToBlt(Bmp(2, 1, 8, twoColours, {{0, 7}})).status(), EFI_UNSUPPORTED);
  EXPECT_EQ(ImageBmpToBlt(Bmp(2, 1, 8, twoColours, {{0, 1}}, 1)).status(), EFI_UNSUPPORTED);
  EXPECT_EQ(ImageBmpToBlt(Bmp(2, 1, 16, {}, {{0, 0, 0, 0}})).status(), EFI_UNSUPPORTED);
  const std::vector<uint8_t> topDown = Bmp(1, -2, 24, {}, {{1, 2, 3}, {4, 5, 6}});
  EXPECT_EQ(ImageBmpToBlt(topDown).status(), EFI_UNSUPPORTED);
  std::vector<uint8_t> cut = Bmp(4, 4, 24, {}, {{0}, {0}, {0}, {0}});
  cut.resize(cut.size() - 1);
  EXPECT_EQ(ImageBmpToBlt(cut).status(), EFI_BUFFER_TOO_SMALL);
  std::vector<uint8_t> forged = Bmp(4, 4, 24, {}, {{0}, {0}, {0}, {0}});
  (void)WriteAt<uint32_t>(forged, 18, 0x40000000);
  EXPECT_EQ(ImageBmpToBlt(forged).status(), EFI_UNSUPPORTED);
  (void)WriteAt<uint32_t>(forged, 18, 0x10000);
  EXPECT_EQ(ImageBmpToBlt(forged).status(), EFI_BUFFER_TOO_SMALL);

  // The bitmap decoder also reads top-down files, and the fourth byte of 32-bit pixels as alpha.
  Result<Bitmap> upright = BmpImageDecoder().Decode(topDown);
  ASSERT_TRUE(upright);
  EXPECT_EQ(upright->At(0, 0), PixelFromArgb(0xFF, 3, 2, 1));
  Result<Bitmap> translucent = BmpImageDecoder().Decode(Bmp(2, 1, 32, {}, {{0, 0, 200, 128, 10, 20, 30, 255}}));
  ASSERT_TRUE(translucent);
  EXPECT_EQ(translucent->At(0, 0), PixelFromArgb(128, 100, 0, 0));
  EXPECT_EQ(translucent->At(1, 0), PixelFromArgb(255, 30, 20, 10));
  Result<Bitmap> unused = BmpImageDecoder().Decode(Bmp(1, 1, 32, {}, {{10, 20, 30, 0}}));
  ASSERT_TRUE(unused);
  EXPECT_EQ(unused->At(0, 0), PixelFromArgb(255, 30, 20, 10));
}

}  // namespace
