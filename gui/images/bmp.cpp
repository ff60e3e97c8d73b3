#include "gui/images/bmp.h"

#include "uefi/bytes.h"

namespace {

constexpr uint16_t kBmpMagic = 0x4D42;  // "BM"
constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr size_t kPixelOffsetAt = 10;
constexpr size_t kWidthAt = 18;
constexpr size_t kHeightAt = 22;
constexpr size_t kBitsPerPixelAt = 28;
constexpr size_t kCompressionAt = 30;
constexpr uint32_t kCompressionNone = 0;
constexpr size_t kPaletteEntrySize = 4;
constexpr uint32_t kRowAlignment = 4;
// 2^30 pixels: far above any screen, and it keeps the pixel count's byte size within 32 bits.
constexpr uint64_t kMaximumPixels = uint64_t{1} << 30;

enum class BmpRules {
  Blt,     // bottom-up only; a 32-bit pixel's fourth byte is skipped
  Bitmap,  // also top-down; a 32-bit pixel's fourth byte is its alpha unless every pixel has 0 there
};

struct BmpLayout {
  uint32_t width = 0;
  uint32_t height = 0;
  bool bottomUp = true;
  uint16_t bitsPerPixel = 0;
  Bytes palette;
  Bytes pixels;  // every row, from the pixel data offset on
  size_t rowBytes = 0;
};

bool DepthSupported(uint16_t bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32; }

Result<BmpLayout> ReadLayout(Bytes data, BmpRules rules) {
  if (ReadAt<uint16_t>(data, 0).ValueOr(0) != kBmpMagic) return EFI_UNSUPPORTED;
  if (data.size() < kFileHeaderSize + kInfoHeaderSize) return EFI_BUFFER_TOO_SMALL;
  const uint32_t headerSize = TRY(ReadAt<uint32_t>(data, kFileHeaderSize));
  // The older 12-byte header puts its fields elsewhere.
  if (headerSize < kInfoHeaderSize) return EFI_UNSUPPORTED;
  if (TRY(ReadAt<uint32_t>(data, kCompressionAt)) != kCompressionNone) return EFI_UNSUPPORTED;

  BmpLayout layout;
  layout.bitsPerPixel = TRY(ReadAt<uint16_t>(data, kBitsPerPixelAt));
  if (!DepthSupported(layout.bitsPerPixel)) return EFI_UNSUPPORTED;
  layout.width = TRY(ReadAt<uint32_t>(data, kWidthAt));
  const uint32_t rawHeight = TRY(ReadAt<uint32_t>(data, kHeightAt));
  layout.height = rawHeight;
  if (rules == BmpRules::Bitmap && static_cast<int32_t>(rawHeight) < 0) {
    layout.bottomUp = false;
    layout.height = 0 - rawHeight;
  }
  if (layout.width == 0 || layout.height == 0) return EFI_UNSUPPORTED;
  if (uint64_t{layout.width} * layout.height >= kMaximumPixels) return EFI_UNSUPPORTED;

  const uint64_t rowBits = uint64_t{layout.width} * layout.bitsPerPixel;
  layout.rowBytes = (rowBits + 8 * kRowAlignment - 1) / (8 * kRowAlignment) * kRowAlignment;
  const uint32_t pixelOffset = TRY(ReadAt<uint32_t>(data, kPixelOffsetAt));
  const uint64_t pixelBytes = uint64_t{layout.rowBytes} * layout.height;
  if (pixelOffset > data.size() || data.size() - pixelOffset < pixelBytes) return EFI_BUFFER_TOO_SMALL;
  layout.pixels = data.subspan(pixelOffset, pixelBytes);
  // The palette follows the header that the file declares and ends where the pixels start.
  const uint64_t paletteStart = kFileHeaderSize + uint64_t{headerSize};
  if (paletteStart < pixelOffset) layout.palette = data.subspan(paletteStart, pixelOffset - paletteStart);
  return layout;
}

// 0x00RRGGBB words and the 32-bit depth's fourth bytes, one row at a time.
class RowReader {
 public:
  explicit RowReader(const BmpLayout& layout) : layout_(layout) {}

  // Row `row` of the file (the bottom one first when the file is bottom-up).
  Status Read(uint32_t row, std::span<uint32_t> colours, std::span<uint8_t> fourth) const {
    const Bytes bytes = layout_.pixels.subspan(size_t{row} * layout_.rowBytes, layout_.rowBytes);
    for (uint32_t x = 0; x < layout_.width; ++x) {
      switch (layout_.bitsPerPixel) {
        case 1: colours[x] = TRY(PaletteColour((bytes[x / 8] >> (7 - x % 8)) & 0x01)); break;
        case 4: colours[x] = TRY(PaletteColour(x % 2 == 0 ? bytes[x / 2] >> 4 : bytes[x / 2] & 0x0F)); break;
        case 8: colours[x] = TRY(PaletteColour(bytes[x])); break;
        case 24: colours[x] = Colour(bytes.subspan(size_t{x} * 3, 3)); break;
        default:
          colours[x] = Colour(bytes.subspan(size_t{x} * 4, 3));
          fourth[x] = bytes[size_t{x} * 4 + 3];
          break;
      }
    }
    return EFI_SUCCESS;
  }

 private:
  static uint32_t Colour(Bytes blueGreenRed) {
    return uint32_t{blueGreenRed[2]} << 16 | uint32_t{blueGreenRed[1]} << 8 | blueGreenRed[0];
  }

  // An index past the palette is damage, not black.
  Result<uint32_t> PaletteColour(uint32_t index) const {
    const Result<Bytes> entry = Slice(layout_.palette, size_t{index} * kPaletteEntrySize, 3);
    if (!entry) return EFI_UNSUPPORTED;
    return Colour(*entry);
  }

  const BmpLayout& layout_;
};

template <typename Store>
Status ForEachRow(const BmpLayout& layout, Store&& store) {
  std::vector<uint32_t> colours(layout.width);
  std::vector<uint8_t> fourth(layout.width);
  const RowReader reader(layout);
  for (uint32_t row = 0; row < layout.height; ++row) {
    TRY(reader.Read(row, colours, fourth));
    store(layout.bottomUp ? layout.height - 1 - row : row, std::span<const uint32_t>(colours),
          std::span<const uint8_t>(fourth));
  }
  return EFI_SUCCESS;
}

uint32_t Premultiply(uint32_t colour, uint8_t alpha) {
  const auto scale = [alpha](uint32_t channel) { return (channel * alpha + 127) / 255; };
  return PixelFromArgb(alpha, scale((colour >> 16) & 0xFF), scale((colour >> 8) & 0xFF), scale(colour & 0xFF));
}

}  // namespace

Result<BltImage> ImageBmpToBlt(Bytes data) {
  const BmpLayout layout = TRY(ReadLayout(data, BmpRules::Blt));
  BltImage image = TRY(BltImage::Allocate(layout.width, layout.height));
  TRY(ForEachRow(layout, [&](uint32_t y, std::span<const uint32_t> colours, std::span<const uint8_t>) {
    for (uint32_t x = 0; x < layout.width; ++x) {
      const uint32_t colour = colours[x];
      image.At(x, y) = {.blue = static_cast<uint8_t>(colour),
                        .green = static_cast<uint8_t>(colour >> 8),
                        .red = static_cast<uint8_t>(colour >> 16),
                        .reserved = 0};
    }
  }));
  return image;
}

Result<Bitmap> BmpImageDecoder::Decode(Bytes data) {
  const BmpLayout layout = TRY(ReadLayout(data, BmpRules::Bitmap));
  Result<Bitmap> allocated = Bitmap::Allocate(layout.width, layout.height);
  if (!allocated) return allocated.status() == EFI_OUT_OF_RESOURCES ? EFI_OUT_OF_RESOURCES : EFI_UNSUPPORTED;
  Bitmap bitmap = *std::move(allocated);
  bool anyAlpha = false;
  // The fourth bytes wait in the alpha byte until every row is read: writers that leave them 0 mean opaque.
  TRY(ForEachRow(layout, [&](uint32_t y, std::span<const uint32_t> colours, std::span<const uint8_t> fourth) {
    const std::span<Pixel> row = bitmap.Row(y);
    for (uint32_t x = 0; x < layout.width; ++x) {
      const uint8_t alpha = layout.bitsPerPixel == 32 ? fourth[x] : 0;
      anyAlpha |= alpha != 0;
      row[x] = colours[x] | Pixel{alpha} << kPixelAlphaShift;
    }
  }));
  for (Pixel& pixel : bitmap.Pixels()) {
    pixel = anyAlpha ? Premultiply(pixel & ~kPixelOpaque, PixelAlpha(pixel)) : pixel | kPixelOpaque;
  }
  return bitmap;
}
