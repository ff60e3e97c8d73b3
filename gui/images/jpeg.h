// The program's own baseline JPEG decoder: Huffman-coded, 8-bit, three components (Y, Cb, Cr) with chroma at 4:4:4
// or 4:2:0. It has two front ends: `JpegDecoder`, through which the image manager fills a bitmap, and
// `ImageJpegToBlt`, which turns the POST logo into Graphics Output pixels. Any other kind of JPEG is refused, never
// returned as a black picture, and every byte of the file is read through bounds.
#pragma once

#include <array>
#include <cstdint>

#include "forms/screen/blt_image.h"
#include "gui/kit/image_decoder.h"

// The two front ends differ in what they accept: the bitmap one wants a JFIF file and no restart intervals, the BLT
// one takes restart intervals and does not ask for JFIF.
enum class JpegFrontEnd { Bitmap, Blt };

inline constexpr uint32_t kJpegBlockSide = 8;
inline constexpr uint32_t kJpegBlockSize = kJpegBlockSide * kJpegBlockSide;
inline constexpr uint32_t kJpegComponents = 3;
inline constexpr uint32_t kJpegTableIds = 2;

// One Huffman table in canonical form: `counts[L - 1]` codes of length L, their symbols in code order.
struct JpegHuffmanTable {
  bool present = false;
  std::array<uint8_t, 16> counts{};
  std::array<uint8_t, 256> symbols{};
  // For each length, the largest code of that length (-1 when there is none) and where its symbols start.
  std::array<int32_t, 17> maxCode{};
  std::array<int32_t, 17> firstCode{};
  std::array<uint16_t, 17> firstSymbol{};
};

struct JpegQuantTable {
  bool present = false;
  std::array<uint16_t, kJpegBlockSize> values{};  // in zig-zag order, as stored
};

struct JpegComponent {
  uint8_t id = 0;
  uint8_t sampling = 0;  // horizontal factor in the high nibble, vertical in the low
  uint8_t quantTable = 0;
  uint8_t dcTable = 0;
  uint8_t acTable = 0;
};

// What the markers say: the frame, the tables, and where the entropy-coded data of the one scan starts.
struct JpegHeader {
  uint32_t width = 0;
  uint32_t height = 0;
  bool subsampled = false;  // luma 2 x 2: a minimum coded unit of 16 x 16 pixels, else 8 x 8
  uint16_t restartInterval = 0;
  bool jfif = false;
  std::array<JpegComponent, kJpegComponents> components{};
  std::array<JpegQuantTable, kJpegTableIds> quant{};
  std::array<JpegHuffmanTable, kJpegTableIds> dc{};
  std::array<JpegHuffmanTable, kJpegTableIds> ac{};
  Bytes entropy;  // from the first byte after the scan header to the end of the file

  uint32_t McuSide() const { return subsampled ? 2 * kJpegBlockSide : kJpegBlockSide; }
};

// Walks the markers segment by segment. EFI_UNSUPPORTED for a kind of JPEG that the decoder does not take, and for a
// file whose segments do not fit.
Result<JpegHeader> JpegParseMarkers(Bytes data, JpegFrontEnd frontEnd);

// Decodes the scan into `width` x `height` pixels of 0x00RRGGBB, row after row: the image's top-left part when the
// picture is smaller than the image. EFI_UNSUPPORTED for entropy data that is damaged or ends early.
Status JpegDecodeScan(const JpegHeader& header, std::span<uint32_t> pixels, uint32_t width, uint32_t height);

// The POST logo's front end: the whole picture as Graphics Output pixels, `width` x `height` of the image.
// EFI_UNSUPPORTED for what the decoder refuses, EFI_OUT_OF_RESOURCES when the pixels cannot be had.
Result<BltImage> ImageJpegToBlt(Bytes data);

// The image manager's decoder for data that starts FF D8 FF: an opaque bitmap.
class JpegDecoder final : public ImageDecoder {
 public:
  ImageFormat Format() const override { return ImageFormat::Jpeg; }
  Result<Bitmap> Decode(Bytes data) override;
};
