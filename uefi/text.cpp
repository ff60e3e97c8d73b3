#include "uefi/text.h"

#include <bit>

#include "uefi/bytes.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kHighSurrogates = 0xD800;
constexpr char32_t kLowSurrogates = 0xDC00;
constexpr char32_t kSurrogatesEnd = 0xE000;
constexpr int kSurrogateBits = 10;
constexpr char32_t kSupplementaryPlanes = 0x10000;
constexpr char32_t kLastCodePoint = 0x10FFFF;

constexpr int kContinuationBits = 6;
constexpr uint8_t kContinuationMark = 0x80;
constexpr uint8_t kContinuationPayload = 0x3F;
// The smallest code point that needs one, two and three continuation bytes.
constexpr char32_t kUtf8Thresholds[] = {0x80, 0x800, kSupplementaryPlanes};

constexpr bool IsSurrogate(char32_t c) { return c >= kHighSurrogates && c < kSurrogatesEnd; }
constexpr bool IsLowSurrogate(char32_t c) { return c >= kLowSurrogates && c < kSurrogatesEnd; }

char32_t TakeUtf8CodePoint(std::string_view& text) {
  const auto lead = static_cast<uint8_t>(text.front());
  text.remove_prefix(1);
  const int length = std::countl_one(lead);
  if (length == 0) return lead;
  if (length == 1 || length > 4) return kReplacement;

  char32_t c = lead & (0xFF >> length);
  for (int i = 1; i < length; ++i) {
    if (text.empty() || std::countl_one(static_cast<uint8_t>(text.front())) != 1) return kReplacement;
    c = c << kContinuationBits | (text.front() & kContinuationPayload);
    text.remove_prefix(1);
  }
  return c < kUtf8Thresholds[length - 2] || c > kLastCodePoint || IsSurrogate(c) ? kReplacement : c;
}

template <typename View>
bool EqualFolded(View a, View b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](auto x, auto y) { return AsciiToUpper(x) == AsciiToUpper(y); });
}

}  // namespace

char32_t TakeCodePoint(StringView& text) {
  const char32_t first = text.front();
  text.remove_prefix(1);
  if (!IsSurrogate(first)) return first;
  if (IsLowSurrogate(first) || text.empty() || !IsLowSurrogate(text.front())) return kReplacement;
  const char32_t second = text.front();
  text.remove_prefix(1);
  return kSupplementaryPlanes + ((first - kHighSurrogates) << kSurrogateBits) + (second - kLowSurrogates);
}

String ToUtf16(std::string_view utf8) {
  String text;
  while (!utf8.empty()) {
    const char32_t c = TakeUtf8CodePoint(utf8);
    if (c < kSupplementaryPlanes) {
      text += static_cast<char16_t>(c);
    } else {
      text += static_cast<char16_t>(kHighSurrogates + ((c - kSupplementaryPlanes) >> kSurrogateBits));
      text += static_cast<char16_t>(kLowSurrogates + c % (1 << kSurrogateBits));
    }
  }
  return text;
}

std::string ToUtf8(StringView text) {
  std::string utf8;
  while (!text.empty()) {
    const char32_t c = TakeCodePoint(text);
    auto continuations = std::count_if(std::begin(kUtf8Thresholds), std::end(kUtf8Thresholds),
                                       [c](char32_t threshold) { return c >= threshold; });
    const int leadMark = continuations == 0 ? 0 : 0xFF00 >> (continuations + 1);
    utf8 += static_cast<char>(leadMark | c >> (continuations * kContinuationBits));
    while (continuations-- > 0) {
      utf8 += static_cast<char>(kContinuationMark | (c >> (continuations * kContinuationBits) & kContinuationPayload));
    }
  }
  return utf8;
}

String Utf16Field(Bytes field) {
  ByteReader in(field);
  String text;
  while (const char16_t unit = in.U16().ValueOr(0)) text += unit;
  return text;
}

std::string_view AsciiField(Bytes field) {
  const std::string_view text(reinterpret_cast<const char*>(field.data()), field.size());
  return text.substr(0, text.find('\0'));
}

size_t TextCopy(std::span<char16_t> field, StringView text) {
  if (field.empty()) return 0;
  const size_t count = text.copy(field.data(), field.size() - 1);
  std::fill(field.begin() + static_cast<ptrdiff_t>(count), field.end(), u'\0');
  return count;
}

bool EqualIgnoringCase(StringView a, StringView b) { return EqualFolded(a, b); }
bool EqualIgnoringCase(std::string_view a, std::string_view b) { return EqualFolded(a, b); }
