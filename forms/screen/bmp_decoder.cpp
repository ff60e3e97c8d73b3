#include "forms/screen/bmp_decoder.h"

#include "uefi/bytes.h"

namespace {

constexpr uint16_t kBmpMagic = 0x4D42;  // "BM"
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kCompressionNone = 0;
constexpr uint32_t kCompressionBitFields = 3;
constexpr uint16_t kTrueColour = 24;
constexpr uint16_t kTrueColourAlpha = 32;
// Far larger than any screen; keeps a forged header from asking for gigabytes.
constexpr int64_t kMaxDimension = 16384;

struct BmpHeader {
  uint32_t pixelOffset;
  int64_t width;
  int64_t height;  // negative for rows stored top-down
  uint16_t bitsPerPixel;
};

Result<BmpHeader> ReadHeader(Bytes file) {
  ByteReader in(file);
  if (TRY(in.U16()) != kBmpMagic) return EFI_UNSUPPORTED;
  TRY(in.Skip(8));  // file size and reserved words, which writers fill carelessly
  BmpHeader header{};
  header.pixelOffset = TRY(in.U32());
  if (TRY(in.U32()) < kInfoHeaderSize) return EFI_UNSUPPORTED;
  header.width = static_cast<int32_t>(TRY(in.U32()));
  header.height = static_cast<int32_t>(TRY(in.U32()));
  TRY(in.U16());  // planes
  header.bitsPerPixel = TRY(in.U16());
  const uint32_t compression = TRY(in.U32());
  if (header.bitsPerPixel != kTrueColour && header.bitsPerPixel != kTrueColourAlpha) return EFI_UNSUPPORTED;
  if (compression != kCompressionNone && !(compression == kCompressionBitFields && header.bitsPerPixel == 32)) {
    return EFI_UNSUPPORTED;
  }
  if (header.width <= 0 || header.width > kMaxDimension || header.height == 0 || header.height > kMaxDimension ||
      header.height < -kMaxDimension) {
    return EFI_UNSUPPORTED;
  }
  return header;
}

}  // namespace

Result<BltImage> BmpDecoder::ImageBmpToBlt(Bytes file) {
  if (file.size() < kBmpHeaderSize) return EFI_BUFFER_TOO_SMALL;
  const BmpHeader header = TRY(ReadHeader(file));
  const bool bottomUp = header.height > 0;
  const auto width = static_cast<uint32_t>(header.width);
  const auto height = static_cast<uint32_t>(bottomUp ? header.height : -header.height);
  const size_t bytesPerPixel = header.bitsPerPixel / 8;
  const size_t rowBytes = (size_t{width} * bytesPerPixel + 3) & ~size_t{3};
  if (header.pixelOffset > file.size() || (file.size() - header.pixelOffset) / rowBytes < height) {
    return EFI_BUFFER_TOO_SMALL;
  }
  BltImage image = TRY(BltImage::Allocate(width, height));
  for (uint32_t row = 0; row < height; ++row) {
    const uint8_t* source = file.data() + header.pixelOffset + size_t{row} * rowBytes;
    const uint32_t y = bottomUp ? height - 1 - row : row;
    for (uint32_t x = 0; x < width; ++x, source += bytesPerPixel) {
      image.At(x, y) = {.blue = source[0], .green = source[1], .red = source[2], .reserved = 0};
    }
  }
  return image;
}

Result<BltImage> BmpDecoder::ImageJpegToBlt(Bytes) { return EFI_UNSUPPORTED; }

Result<BltImage> BltImage::Allocate(uint32_t width, uint32_t height) {
  size_t bytes = 0;
  if (__builtin_mul_overflow(size_t{width} * height, sizeof(BltPixel), &bytes)) return EFI_OUT_OF_RESOURCES;
  BltImage image;
  image.memory = TRY(PoolBuffer::Allocate(bytes));
  image.width = width;
  image.height = height;
  return image;
}
