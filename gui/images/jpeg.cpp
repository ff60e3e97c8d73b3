#include "gui/images/jpeg.h"

#include <algorithm>

#include "uefi/bytes.h"

namespace {

// Marker codes, the byte after 0xFF.
constexpr uint8_t kMarkerPrefix = 0xFF;
constexpr uint8_t kStartOfImage = 0xD8;
constexpr uint8_t kEndOfImage = 0xD9;
constexpr uint8_t kBaselineFrame = 0xC0;
constexpr uint8_t kHuffmanTables = 0xC4;
constexpr uint8_t kOtherFramesFirst = 0xC1;
constexpr uint8_t kOtherFramesLast = 0xCF;
constexpr uint8_t kRestartFirst = 0xD0;
constexpr uint8_t kRestartLast = 0xD7;
constexpr uint8_t kStartOfScan = 0xDA;
constexpr uint8_t kQuantTables = 0xDB;
constexpr uint8_t kRestartInterval = 0xDD;
constexpr uint8_t kApplicationFirst = 0xE0;
constexpr uint8_t kApplicationLast = 0xEF;
constexpr uint8_t kExtensionsFirst = 0xF0;
constexpr uint8_t kExtensionsLast = 0xFE;
constexpr uint8_t kJfifApplication = 0xE0;
constexpr std::array<uint8_t, 5> kJfifIdentifier = {'J', 'F', 'I', 'F', 0};
// Adobe's segment tells the colour transform: 0 for components stored as they are (RGB), not as YCbCr.
constexpr uint8_t kAdobeApplication = 0xEE;
constexpr std::array<uint8_t, 5> kAdobeIdentifier = {'A', 'd', 'o', 'b', 'e'};
constexpr size_t kAdobeTransformAt = 11;
constexpr uint8_t kAdobeTransformNone = 0;
constexpr std::array<uint8_t, kJpegComponents> kRgbComponentIds = {'R', 'G', 'B'};

constexpr uint16_t kSegmentLengthSize = 2;
constexpr uint8_t kSamplePrecision = 8;
constexpr uint8_t kSampling1x1 = 0x11;
constexpr uint8_t kSampling2x2 = 0x22;
constexpr uint8_t kQuantPrecision8 = 0;
constexpr uint32_t kHuffmanLengths = 16;
constexpr uint8_t kHuffmanClassDc = 0;
constexpr uint8_t kHuffmanClassAc = 1;
constexpr uint8_t kLastCoefficient = kJpegBlockSize - 1;

// 2^30 pixels: far above any screen, and it keeps the pixel count's byte size within 32 bits.
constexpr uint64_t kMaximumPaddedPixels = uint64_t{1} << 30;
// The fewest bits that one block can take: a one-bit DC code and a one-bit end of block.
constexpr uint64_t kMinimumBitsPerBlock = 2;

// Zig-zag position to row-order position.
constexpr std::array<uint8_t, kJpegBlockSize> kZigZag = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

uint32_t PaddedTo(uint32_t value, uint32_t multiple) { return (value + multiple - 1) / multiple * multiple; }

// ---- Markers ----

Status ReadFrame(ByteReader in, JpegHeader& header) {
  if (TRY(in.U8()) != kSamplePrecision) return EFI_UNSUPPORTED;
  header.height = TRY(in.U16Be());
  header.width = TRY(in.U16Be());
  // A height of 0 would come later, in a line-count segment, which baseline decoding here does not take.
  if (header.width == 0 || header.height == 0) return EFI_UNSUPPORTED;
  if (TRY(in.U8()) != kJpegComponents) return EFI_UNSUPPORTED;
  for (JpegComponent& component : header.components) {
    component.id = TRY(in.U8());
    component.sampling = TRY(in.U8());
    component.quantTable = TRY(in.U8());
    if (component.quantTable >= kJpegTableIds) return EFI_UNSUPPORTED;
  }
  // Luma at 1 x 1 or 2 x 2, both chroma components at 1 x 1: the two layouts of a minimum coded unit decoded here.
  const uint8_t luma = header.components[0].sampling;
  if (luma != kSampling1x1 && luma != kSampling2x2) return EFI_UNSUPPORTED;
  if (header.components[1].sampling != kSampling1x1 || header.components[2].sampling != kSampling1x1) {
    return EFI_UNSUPPORTED;
  }
  header.subsampled = luma == kSampling2x2;
  // Components named R, G and B hold colour as it is, which the YCbCr conversion would turn into other colours.
  if (std::ranges::equal(header.components, kRgbComponentIds, {}, &JpegComponent::id)) return EFI_UNSUPPORTED;
  return EFI_SUCCESS;
}

bool SegmentStartsWith(Bytes segment, Bytes identifier) {
  return segment.size() >= identifier.size() && BytesEqual(segment.first(identifier.size()), identifier);
}

Status BuildHuffman(JpegHuffmanTable& table) {
  int32_t code = 0;
  uint16_t symbol = 0;
  for (uint32_t length = 1; length <= kHuffmanLengths; ++length) {
    const uint8_t count = table.counts[length - 1];
    table.firstCode[length] = code;
    table.firstSymbol[length] = symbol;
    code += count;
    symbol += count;
    table.maxCode[length] = count != 0 ? code - 1 : -1;
    // More codes than the length can spell: the table is damaged.
    if (code > (int32_t{1} << length)) return EFI_UNSUPPORTED;
    code <<= 1;
  }
  table.present = true;
  return EFI_SUCCESS;
}

// One segment may hold several tables, each after the other.
Status ReadHuffmanTables(ByteReader in, JpegHeader& header) {
  while (!in.AtEnd()) {
    const uint8_t classAndId = TRY(in.U8());
    JpegHuffmanTable table;
    uint32_t total = 0;
    for (uint8_t& count : table.counts) {
      count = TRY(in.U8());
      total += count;
    }
    if (total > table.symbols.size()) return EFI_UNSUPPORTED;
    BytesCopy(table.symbols, TRY(in.Bytes(total)));
    TRY(BuildHuffman(table));
    const uint8_t tableClass = classAndId >> 4;
    const uint8_t id = classAndId & 0x0F;
    if (id >= kJpegTableIds) continue;  // not one that a baseline scan can name
    if (tableClass == kHuffmanClassDc) header.dc[id] = table;
    if (tableClass == kHuffmanClassAc) header.ac[id] = table;
  }
  return EFI_SUCCESS;
}

Status ReadQuantTables(ByteReader in, JpegHeader& header) {
  while (!in.AtEnd()) {
    const uint8_t precisionAndId = TRY(in.U8());
    const uint8_t precision = precisionAndId >> 4;
    const uint8_t id = precisionAndId & 0x0F;
    if (precision != kQuantPrecision8) {
      // 16-bit tables belong to 12-bit images, which are refused at the frame; skip it all the same.
      TRY(in.Skip(2 * kJpegBlockSize));
      continue;
    }
    const Bytes values = TRY(in.Bytes(kJpegBlockSize));
    if (id >= kJpegTableIds) continue;
    JpegQuantTable& table = header.quant[id];
    std::copy(values.begin(), values.end(), table.values.begin());
    table.present = true;
  }
  return EFI_SUCCESS;
}

// The scan names each frame component, in frame order, with its two Huffman tables.
Status ReadScan(ByteReader in, JpegHeader& header) {
  if (TRY(in.U8()) != kJpegComponents) return EFI_UNSUPPORTED;
  for (JpegComponent& component : header.components) {
    if (TRY(in.U8()) != component.id) return EFI_UNSUPPORTED;
    const uint8_t tables = TRY(in.U8());
    component.dcTable = tables >> 4;
    component.acTable = tables & 0x0F;
    if (component.dcTable >= kJpegTableIds || component.acTable >= kJpegTableIds) return EFI_UNSUPPORTED;
  }
  // Baseline: the whole spectrum in one scan, no successive approximation.
  const uint8_t spectralStart = TRY(in.U8());
  const uint8_t spectralEnd = TRY(in.U8());
  const uint8_t approximation = TRY(in.U8());
  if (spectralStart != 0 || spectralEnd != kLastCoefficient || approximation != 0) return EFI_UNSUPPORTED;
  return EFI_SUCCESS;
}

bool TablesComplete(const JpegHeader& header) {
  return std::ranges::all_of(header.components, [&](const JpegComponent& component) {
    return header.quant[component.quantTable].present && header.dc[component.dcTable].present &&
           header.ac[component.acTable].present;
  });
}

// ---- Entropy-coded data ----

// Bits from the most significant end of each byte. A stuffed FF 00 is the data byte FF; any other marker, and the end
// of the data, end the bits: reading on is a failure, which the caller sees after the block.
class EntropyReader {
 public:
  explicit EntropyReader(Bytes data) : data_(data) {}

  uint32_t Bit() {
    if (left_ == 0 && !Fetch()) return 0;
    --left_;
    return (byte_ >> left_) & 1;
  }

  uint32_t Bits(uint32_t count) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < count; ++i) value = value << 1 | Bit();
    return value;
  }

  bool Failed() const { return failed_; }

  bool AtRestartMarker() const {
    return position_ + 1 < data_.size() && data_[position_] == kMarkerPrefix && data_[position_ + 1] >= kRestartFirst &&
           data_[position_ + 1] <= kRestartLast;
  }

  // Drops the bits that pad the last byte and steps over the marker.
  void Restart() {
    position_ += 2;
    left_ = 0;
  }

 private:
  bool Fetch() {
    if (failed_ || position_ >= data_.size()) return Fail();
    const uint8_t byte = data_[position_];
    if (byte == kMarkerPrefix) {
      if (position_ + 1 >= data_.size() || data_[position_ + 1] != 0) return Fail();
      position_ += 2;
    } else {
      ++position_;
    }
    byte_ = byte;
    left_ = 8;
    return true;
  }

  bool Fail() {
    failed_ = true;
    return false;
  }

  Bytes data_;
  size_t position_ = 0;
  uint8_t byte_ = 0;
  uint32_t left_ = 0;
  bool failed_ = false;
};

// The symbol of the next code, or -1 for bits that no code of the table spells.
int32_t DecodeSymbol(EntropyReader& reader, const JpegHuffmanTable& table) {
  int32_t code = 0;
  for (uint32_t length = 1; length <= kHuffmanLengths; ++length) {
    code = code << 1 | static_cast<int32_t>(reader.Bit());
    if (code <= table.maxCode[length]) return table.symbols[table.firstSymbol[length] + code - table.firstCode[length]];
  }
  return -1;
}

// `size` further bits as a signed value: the JPEG extension maps the lower half of the range to negative numbers.
int32_t ReceiveExtend(EntropyReader& reader, uint32_t size) {
  if (size == 0) return 0;
  const auto value = static_cast<int32_t>(reader.Bits(size));
  if (value < (int32_t{1} << (size - 1))) return value - (int32_t{1} << size) + 1;
  return value;
}

// ---- Inverse DCT ----

// The inverse DCT in B. G. Lee's recursive form: an N-point transform is an N/2-point one of the even inputs and one
// of the sums of neighbouring odd inputs, joined through the factors 1/(2 cos((2n + 1) pi / 2N)), here in 2^14 fixed
// point.
constexpr uint32_t kFixedShift = 14;
constexpr int32_t kInverseSqrt2 = 11585;  // 1/(2 cos(pi/4)), which is also 1/sqrt(2)
constexpr std::array<int32_t, 1> kLeeFactors2 = {kInverseSqrt2};
constexpr std::array<int32_t, 2> kLeeFactors4 = {8867, 21407};
constexpr std::array<int32_t, 4> kLeeFactors8 = {8352, 9852, 14745, 41990};

constexpr int64_t kFixedHalf = int64_t{1} << (kFixedShift - 1);

int64_t FixedMultiply(int64_t value, int32_t factor) { return (value * factor + kFixedHalf) >> kFixedShift; }

template <size_t Size>
constexpr const int32_t* LeeFactors() {
  if constexpr (Size == 2) return kLeeFactors2.data();
  if constexpr (Size == 4) return kLeeFactors4.data();
  return kLeeFactors8.data();
}

// Recursive in its form, unrolled by the compiler: the sizes are known when it is built.
template <size_t Size>
void LeeInverse(const int64_t* in, int64_t* out) {
  if constexpr (Size == 1) {
    out[0] = in[0];
  } else {
    constexpr size_t kHalf = Size / 2;
    std::array<int64_t, kHalf> even{}, odd{}, evenOut{}, oddOut{};
    for (size_t k = 0; k < kHalf; ++k) {
      even[k] = in[2 * k];
      odd[k] = in[2 * k + 1] + (k > 0 ? in[2 * k - 1] : 0);
    }
    LeeInverse<kHalf>(even.data(), evenOut.data());
    LeeInverse<kHalf>(odd.data(), oddOut.data());
    const int32_t* factors = LeeFactors<Size>();
    for (size_t n = 0; n < kHalf; ++n) {
      const int64_t oddPart = FixedMultiply(oddOut[n], factors[n]);
      out[n] = evenOut[n] + oddPart;
      out[Size - 1 - n] = evenOut[n] - oddPart;
    }
  }
}

// One pass over eight values: the DC term weighted by 1/sqrt(2), then the outputs halved. Without AC terms every
// output is the weighted DC term, which is most lines of most pictures.
void InverseDct8(std::array<int64_t, kJpegBlockSide>& values) {
  values[0] = FixedMultiply(values[0], kInverseSqrt2);
  if (std::all_of(values.begin() + 1, values.end(), [](int64_t value) { return value == 0; })) {
    values.fill((values[0] + 1) >> 1);
    return;
  }
  std::array<int64_t, kJpegBlockSide> out{};
  LeeInverse<kJpegBlockSide>(values.data(), out.data());
  for (size_t i = 0; i < kJpegBlockSide; ++i) values[i] = (out[i] + 1) >> 1;
}

using Block = std::array<int32_t, kJpegBlockSize>;

// Both passes carry a few bits below the sample's unit, so that their roundings do not add up.
constexpr uint32_t kPassFractionBits = 4;
constexpr int64_t kPassFractionHalf = int64_t{1} << (kPassFractionBits - 1);

void InverseDct(const std::array<int64_t, kJpegBlockSize>& coefficients, Block& samples) {
  std::array<int64_t, kJpegBlockSize> work{};
  for (size_t i = 0; i < kJpegBlockSize; ++i) work[i] = coefficients[i] * (int64_t{1} << kPassFractionBits);
  std::array<int64_t, kJpegBlockSide> line{};
  for (size_t row = 0; row < kJpegBlockSide; ++row) {
    std::copy_n(work.begin() + row * kJpegBlockSide, kJpegBlockSide, line.begin());
    InverseDct8(line);
    std::copy(line.begin(), line.end(), work.begin() + row * kJpegBlockSide);
  }
  for (size_t column = 0; column < kJpegBlockSide; ++column) {
    for (size_t row = 0; row < kJpegBlockSide; ++row) line[row] = work[row * kJpegBlockSide + column];
    InverseDct8(line);
    for (size_t row = 0; row < kJpegBlockSide; ++row) {
      const int64_t sample = (line[row] + kPassFractionHalf) >> kPassFractionBits;
      samples[row * kJpegBlockSide + column] = static_cast<int32_t>(std::clamp<int64_t>(sample, INT32_MIN, INT32_MAX));
    }
  }
}

// ---- Blocks and colour ----

constexpr int32_t kLevelShift = 128;
constexpr int32_t kSampleMax = 255;

// JFIF's colour conversion in 2^14 fixed point: 1.402, 0.34414, 0.71414 and 1.772.
constexpr int32_t kCrToRed = 22970;
constexpr int32_t kCbToGreen = 5638;
constexpr int32_t kCrToGreen = 11700;
constexpr int32_t kCbToBlue = 29032;
constexpr int32_t kFixedOne = int32_t{1} << kFixedShift;

uint32_t Channel(int32_t value) {
  return static_cast<uint32_t>(std::clamp((value + static_cast<int32_t>(kFixedHalf)) >> kFixedShift, 0, kSampleMax));
}

uint32_t ColourOf(int32_t y, int32_t cb, int32_t cr) {
  const int32_t luma = y * kFixedOne;
  const uint32_t red = Channel(luma + kCrToRed * cr);
  const uint32_t green = Channel(luma - kCbToGreen * cb - kCrToGreen * cr);
  const uint32_t blue = Channel(luma + kCbToBlue * cb);
  return red << 16 | green << 8 | blue;
}

class ScanDecoder {
 public:
  ScanDecoder(const JpegHeader& header, std::span<uint32_t> pixels, uint32_t width, uint32_t height)
      : header_(header), reader_(header.entropy), pixels_(pixels), width_(width), height_(height) {}

  Status Run() {
    const uint32_t side = header_.McuSide();
    const uint32_t rows = (header_.height + side - 1) / side;
    const uint32_t columns = (header_.width + side - 1) / side;
    uint32_t decoded = 0;
    for (uint32_t mcuY = 0; mcuY < rows; ++mcuY) {
      for (uint32_t mcuX = 0; mcuX < columns; ++mcuX) {
        TRY(DecodeMcu(mcuX * side, mcuY * side));
        ++decoded;
        if (header_.restartInterval != 0 && decoded % header_.restartInterval == 0 && reader_.AtRestartMarker()) {
          reader_.Restart();
          predictors_ = {};
        }
      }
    }
    return EFI_SUCCESS;
  }

 private:
  // Decodes one block of a component: its coefficients, dequantised, back in row order, transformed. Luma gets its
  // level shift; chroma stays signed around 0.
  Status DecodeBlock(uint32_t componentIndex, Block& samples) {
    const JpegComponent& component = header_.components[componentIndex];
    const JpegHuffmanTable& dc = header_.dc[component.dcTable];
    const JpegHuffmanTable& ac = header_.ac[component.acTable];
    const JpegQuantTable& quant = header_.quant[component.quantTable];

    std::array<int32_t, kJpegBlockSize> zigzag{};
    const int32_t dcSymbol = DecodeSymbol(reader_, dc);
    if (dcSymbol < 0) return EFI_UNSUPPORTED;
    const int32_t difference = ReceiveExtend(reader_, dcSymbol & 0x0F);
    // Wraps rather than overflows on forged data; real files stay far inside.
    predictors_[componentIndex] =
        static_cast<int32_t>(static_cast<uint32_t>(predictors_[componentIndex]) + static_cast<uint32_t>(difference));
    zigzag[0] = predictors_[componentIndex];
    for (uint32_t position = 1; position < kJpegBlockSize; ++position) {
      const int32_t symbol = DecodeSymbol(reader_, ac);
      if (symbol < 0) return EFI_UNSUPPORTED;
      if (symbol == 0) break;  // end of block
      position += static_cast<uint32_t>(symbol) >> 4;
      if (position > kLastCoefficient) return EFI_UNSUPPORTED;
      zigzag[position] = ReceiveExtend(reader_, symbol & 0x0F);
    }
    if (reader_.Failed()) return EFI_UNSUPPORTED;

    std::array<int64_t, kJpegBlockSize> coefficients{};
    for (uint32_t i = 0; i < kJpegBlockSize; ++i) coefficients[kZigZag[i]] = int64_t{zigzag[i]} * quant.values[i];
    InverseDct(coefficients, samples);
    const bool luma = componentIndex == 0;
    for (int32_t& sample : samples) {
      sample = luma ? std::clamp(sample + kLevelShift, 0, kSampleMax)
                    : std::clamp(sample, -kLevelShift, kSampleMax - kLevelShift);
    }
    return EFI_SUCCESS;
  }

  void Put(uint32_t x, uint32_t y, uint32_t colour) {
    if (x < width_ && y < height_) pixels_[size_t{y} * width_ + x] = colour;
  }

  Status DecodeMcu(uint32_t left, uint32_t top) {
    const uint32_t lumaBlocks = header_.subsampled ? 4 : 1;
    std::array<Block, 4> luma{};
    Block cb{}, cr{};
    for (uint32_t k = 0; k < lumaBlocks; ++k) TRY(DecodeBlock(0, luma[k]));
    TRY(DecodeBlock(1, cb));
    TRY(DecodeBlock(2, cr));
    for (uint32_t k = 0; k < lumaBlocks; ++k) {
      const uint32_t blockLeft = left + (k % 2) * kJpegBlockSide;
      const uint32_t blockTop = top + (k / 2) * kJpegBlockSide;
      for (uint32_t row = 0; row < kJpegBlockSide; ++row) {
        for (uint32_t column = 0; column < kJpegBlockSide; ++column) {
          // With 4:2:0 each chroma sample covers 2 x 2 luma samples, taken from the quarter that this block is.
          const uint32_t chroma = header_.subsampled
                                      ? (row / 2 + 4 * (k / 2)) * kJpegBlockSide + column / 2 + 4 * (k % 2)
                                      : row * kJpegBlockSide + column;
          Put(blockLeft + column, blockTop + row,
              ColourOf(luma[k][row * kJpegBlockSide + column], cb[chroma], cr[chroma]));
        }
      }
    }
    return EFI_SUCCESS;
  }

  const JpegHeader& header_;
  EntropyReader reader_;
  std::span<uint32_t> pixels_;
  uint32_t width_;
  uint32_t height_;
  std::array<int32_t, kJpegComponents> predictors_{};
};

// Refuses an image whose padded size is out of reach or whose entropy data is too short to hold its blocks, before
// any pixel memory is asked for.
Status CheckSize(const JpegHeader& header) {
  const uint32_t side = header.McuSide();
  const uint64_t paddedWidth = PaddedTo(header.width, side);
  const uint64_t paddedHeight = PaddedTo(header.height, side);
  if (paddedWidth * paddedHeight >= kMaximumPaddedPixels) return EFI_UNSUPPORTED;
  const uint64_t units = paddedWidth / side * (paddedHeight / side);
  const uint64_t blocksPerUnit = header.subsampled ? 6 : 3;
  if (units * blocksPerUnit * kMinimumBitsPerBlock > uint64_t{header.entropy.size()} * 8) return EFI_UNSUPPORTED;
  return EFI_SUCCESS;
}

}  // namespace

namespace {

Result<JpegHeader> ParseMarkers(Bytes data, JpegFrontEnd frontEnd) {
  ByteReader in(data);
  if (TRY(in.U8()) != kMarkerPrefix || TRY(in.U8()) != kStartOfImage) return EFI_UNSUPPORTED;
  JpegHeader header;
  bool frame = false;
  for (;;) {
    if (TRY(in.U8()) != kMarkerPrefix) return EFI_UNSUPPORTED;
    const uint8_t marker = TRY(in.U8());
    if (marker == kEndOfImage) return EFI_UNSUPPORTED;  // no scan
    if (marker >= kRestartFirst && marker <= kRestartLast) continue;
    const uint16_t length = TRY(in.U16Be());
    if (length < kSegmentLengthSize) return EFI_UNSUPPORTED;
    const ByteReader segment(TRY(in.Bytes(length - kSegmentLengthSize)));

    if (marker == kBaselineFrame) {
      if (frame) return EFI_UNSUPPORTED;
      TRY(ReadFrame(segment, header));
      frame = true;
    } else if (marker == kHuffmanTables) {
      TRY(ReadHuffmanTables(segment, header));
    } else if (marker == kQuantTables) {
      TRY(ReadQuantTables(segment, header));
    } else if (marker == kRestartInterval) {
      if (frontEnd == JpegFrontEnd::Bitmap) return EFI_UNSUPPORTED;
      ByteReader interval = segment;
      header.restartInterval = TRY(interval.U16Be());
    } else if (marker == kStartOfScan) {
      if (!frame) return EFI_UNSUPPORTED;
      TRY(ReadScan(segment, header));
      header.entropy = in.Rest();
      break;
    } else if (marker >= kApplicationFirst && marker <= kApplicationLast) {
      const Bytes body = segment.Rest();
      if (marker == kJfifApplication && SegmentStartsWith(body, kJfifIdentifier)) header.jfif = true;
      if (marker == kAdobeApplication && SegmentStartsWith(body, kAdobeIdentifier) && body.size() > kAdobeTransformAt &&
          body[kAdobeTransformAt] == kAdobeTransformNone) {
        return EFI_UNSUPPORTED;
      }
    } else if (marker >= kExtensionsFirst && marker <= kExtensionsLast) {
      // Extensions and comments say nothing that baseline decoding needs.
    } else {
      // Progressive, lossless and arithmetic-coded frames, and markers that have no place here.
      static_assert(kOtherFramesFirst < kHuffmanTables && kHuffmanTables < kOtherFramesLast);
      return EFI_UNSUPPORTED;
    }
  }
  if (frontEnd == JpegFrontEnd::Bitmap && !header.jfif) return EFI_UNSUPPORTED;
  if (!TablesComplete(header)) return EFI_UNSUPPORTED;
  return header;
}

}  // namespace

Result<JpegHeader> JpegParseMarkers(Bytes data, JpegFrontEnd frontEnd) {
  // A segment that ends before its fields do is damage like any other.
  Result<JpegHeader> header = ParseMarkers(data, frontEnd);
  if (!header) return EFI_UNSUPPORTED;
  return header;
}

Status JpegDecodeScan(const JpegHeader& header, std::span<uint32_t> pixels, uint32_t width, uint32_t height) {
  if (pixels.size() < size_t{width} * height) return EFI_INVALID_PARAMETER;
  return ScanDecoder(header, pixels, width, height).Run();
}

Result<BltImage> ImageJpegToBlt(Bytes data) {
  const JpegHeader header = TRY(JpegParseMarkers(data, JpegFrontEnd::Blt));
  TRY(CheckSize(header));
  BltImage image = TRY(BltImage::Allocate(header.width, header.height));
  // A Graphics Output pixel is blue, green, red and a zero byte: in memory, the word 0x00RRGGBB.
  static_assert(sizeof(BltPixel) == sizeof(uint32_t));
  const std::span pixels(reinterpret_cast<uint32_t*>(image.memory.data()), size_t{image.width} * image.height);
  TRY(JpegDecodeScan(header, pixels, image.width, image.height));
  return image;
}

Result<Bitmap> JpegDecoder::Decode(Bytes data) {
  const JpegHeader header = TRY(JpegParseMarkers(data, JpegFrontEnd::Bitmap));
  TRY(CheckSize(header));
  Result<Bitmap> allocated = Bitmap::Allocate(header.width, header.height);
  if (!allocated) return allocated.status() == EFI_OUT_OF_RESOURCES ? EFI_OUT_OF_RESOURCES : EFI_UNSUPPORTED;
  Bitmap bitmap = *std::move(allocated);
  TRY(JpegDecodeScan(header, bitmap.Pixels(), bitmap.Width(), bitmap.Height()));
  for (Pixel& pixel : bitmap.Pixels()) pixel |= kPixelOpaque;
  return bitmap;
}
