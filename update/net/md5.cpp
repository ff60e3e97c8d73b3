#include "update/net/md5.h"

#include "uefi/bytes.h"

namespace {

constexpr size_t kBlockSize = 64;
constexpr size_t kLengthSize = 8;
constexpr uint8_t kPadFirst = 0x80;
constexpr unsigned kBitsPerByte = 8;

constexpr std::array<uint32_t, 4> kInitialState = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};

// The shift of each step, by round and by step within the round's groups of four.
constexpr uint8_t kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// floor(abs(sin(i + 1)) * 2^32), the constant added in step i.
constexpr uint32_t kSines[64] = {
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
    0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
    0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
    0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
    0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
    0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
    0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391,
};

constexpr uint32_t RotateLeft(uint32_t value, unsigned count) { return value << count | value >> (32 - count); }

}  // namespace

Md5::Md5() : state_(kInitialState) {}

void Md5::Block(const uint8_t* block) {
  uint32_t words[kBlockSize / 4];
  for (size_t i = 0; i < std::size(words); ++i) words[i] = static_cast<uint32_t>(LoadLittleEndian({block + 4 * i, 4}));
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  for (unsigned step = 0; step < std::size(kSines); ++step) {
    const unsigned round = step / 16;
    uint32_t mixed;
    unsigned word;
    switch (round) {
      case 0: mixed = (b & c) | (~b & d), word = step; break;
      case 1: mixed = (d & b) | (~d & c), word = (5 * step + 1) % 16; break;
      case 2: mixed = b ^ c ^ d, word = (3 * step + 5) % 16; break;
      default: mixed = c ^ (b | ~d), word = (7 * step) % 16; break;
    }
    const uint32_t next = b + RotateLeft(a + mixed + kSines[step] + words[word], kShifts[round][step % 4]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

void Md5::Update(Bytes data) {
  while (!data.empty()) {
    const size_t used = length_ % kBlockSize;
    const size_t taken = std::min(kBlockSize - used, data.size());
    std::copy_n(data.begin(), taken, pending_.begin() + used);
    length_ += taken;
    data = data.subspan(taken);
    if (length_ % kBlockSize == 0) Block(pending_.data());
  }
}

Md5Digest Md5::Finish() {
  const uint64_t bits = length_ * kBitsPerByte;
  const uint8_t first = kPadFirst;
  Update({&first, 1});
  const uint8_t zero = 0;
  while (length_ % kBlockSize != kBlockSize - kLengthSize) Update({&zero, 1});
  std::array<uint8_t, kLengthSize> length;
  StoreLittleEndian(length, bits);
  Update(length);
  Md5Digest digest;
  for (size_t i = 0; i < state_.size(); ++i) StoreLittleEndian(MutableBytes(digest).subspan(4 * i, 4), state_[i]);
  BytesWipe(pending_);
  return digest;
}
