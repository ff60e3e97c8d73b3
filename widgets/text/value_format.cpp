#include "widgets/text/value_format.h"

#include <algorithm>
#include <limits>

#include "gui/nodes/control_nodes.h"
#include "uefi/format.h"
#include "uefi/text.h"

namespace {

constexpr uint32_t kFirstUnsigned = Raw(value_format::kUnsigned8);
constexpr uint32_t kLastUnsigned = Raw(value_format::kUnsigned64);
constexpr uint32_t kFirstSigned = Raw(value_format::kSigned8);
constexpr uint32_t kLastSigned = Raw(value_format::kSigned64);

// The fields of a date and time record that the texts show.
constexpr size_t kYearOffset = 0;
constexpr size_t kMonthOffset = 2;
constexpr size_t kDayOffset = 3;
constexpr size_t kHourOffset = 4;
constexpr size_t kMinuteOffset = 5;
constexpr size_t kSecondOffset = 6;
constexpr size_t kDateBytes = kDayOffset + 1;
constexpr size_t kTimeBytes = kSecondOffset + 1;

// The longest text of each form, without its terminator: "MM/DD/YYYY", "HH:MM:SS", "HH:MM". A field that overflows
// its digits is cut at this length.
constexpr size_t kDateLength = 10;
constexpr size_t kTimeLength = 8;
constexpr size_t kShortTimeLength = 5;

constexpr uint64_t kDecimalBase = 10;
constexpr uint64_t kHexBase = 16;
constexpr unsigned kBitsPerHexDigit = 4;
constexpr unsigned kBitsPerByte = 8;
constexpr uint64_t kFirstNegativeMagnitude = uint64_t{1} << 63;  // the magnitude of the smallest 64-bit number

bool IsTextKind(ValueFormatKind kind) {
  return kind == value_format::kText || kind == value_format::kOptionIndex || kind == value_format::kPassword ||
         kind == value_format::kString;
}

// A UTF-16 text in `bytes`, up to its terminator or the last whole unit.
String TextOf(Bytes bytes) {
  String text;
  for (size_t at = 0; at + 1 < bytes.size(); at += sizeof(char16_t)) {
    const auto unit = static_cast<char16_t>(bytes[at] | bytes[at + 1] << kBitsPerByte);
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}

String Cut(String text, size_t length) {
  if (text.size() > length) text.resize(length);
  return text;
}

std::optional<String> DateText(Bytes value) {
  if (value.size() < kDateBytes) return std::nullopt;
  const auto year = static_cast<uint16_t>(value[kYearOffset] | value[kYearOffset + 1] << kBitsPerByte);
  return Cut(StrFormat(u"%02d/%02d/%04d", value[kMonthOffset], value[kDayOffset], year), kDateLength);
}

String DigitsOf(uint64_t magnitude, bool negative) {
  String text;
  do {
    text.push_back(static_cast<char16_t>(u'0' + magnitude % kDecimalBase));
    magnitude /= kDecimalBase;
  } while (magnitude != 0);
  if (negative) text.push_back(u'-');
  std::ranges::reverse(text);
  return text;
}

uint16_t CountDigits(uint64_t value, uint64_t base) {
  uint16_t digits = 0;
  for (; value != 0; value /= base) ++digits;
  return digits;
}

// Decimal text as the edit box takes it: blanks, a sign, digits up to the first other character.
std::optional<uint64_t> ParseDecimal(StringView text, bool isSigned) {
  size_t at = 0;
  while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) negative = text[at++] == u'-';
  uint64_t magnitude = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at) {
    const uint64_t digit = text[at] - u'0';
    if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / kDecimalBase) return std::nullopt;
    magnitude = magnitude * kDecimalBase + digit;
  }
  if (!negative) {
    if (isSigned && magnitude > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return magnitude;
  }
  if (magnitude == 0) return 0;
  if (!isSigned || magnitude > kFirstNegativeMagnitude) return std::nullopt;
  return ~magnitude + 1;
}

std::vector<uint8_t> LittleEndian(uint64_t value) {
  std::vector<uint8_t> bytes(sizeof(uint64_t));
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(value >> (kBitsPerByte * i));
  return bytes;
}

}  // namespace

bool IsNumericKind(ValueFormatKind kind) { return NumericKindWidth(kind) != 0; }

bool IsSignedKind(ValueFormatKind kind) { return Raw(kind) >= kFirstSigned && Raw(kind) <= kLastSigned; }

size_t NumericKindWidth(ValueFormatKind kind) {
  const uint32_t raw = Raw(kind);
  uint32_t index = 0;
  if (raw >= kFirstUnsigned && raw <= kLastUnsigned)
    index = raw - kFirstUnsigned;
  else if (raw >= kFirstSigned && raw <= kLastSigned)
    index = raw - kFirstSigned;
  else
    return 0;
  return size_t{1} << index;
}

std::optional<uint64_t> ValueLoadInteger(ValueFormatKind kind, Bytes value) {
  const size_t width = NumericKindWidth(kind);
  if (width == 0 || value.size() < width) return std::nullopt;
  uint64_t bits = 0;
  for (size_t i = 0; i < width; ++i) bits |= uint64_t{value[i]} << (kBitsPerByte * i);
  const unsigned unused = static_cast<unsigned>((sizeof(uint64_t) - width) * kBitsPerByte);
  if (IsSignedKind(kind) && unused != 0) bits = static_cast<uint64_t>(static_cast<int64_t>(bits << unused) >> unused);
  return bits;
}

String ValueIntToDecimal(int64_t value) {
  const auto bits = static_cast<uint64_t>(value);
  return value < 0 ? DigitsOf(~bits + 1, true) : DigitsOf(bits, false);
}

String ValueUintToDecimal(uint64_t value) { return DigitsOf(value, false); }

std::optional<String> ValueNumberToText(ValueFormatKind kind, Bytes value, DisplayMode mode) {
  const std::optional<uint64_t> bits = ValueLoadInteger(kind, value);
  if (!bits) return std::nullopt;
  switch (mode) {
    case DisplayMode::SignedDecimal:
    case DisplayMode::UnsignedDecimal:
      return IsSignedKind(kind) ? ValueIntToDecimal(static_cast<int64_t>(*bits)) : ValueUintToDecimal(*bits);
    case DisplayMode::Hex: return StrFormat(u"%lX", *bits);
  }
  return String();
}

std::optional<String> ValueTimeToText(Bytes value, bool hoursAndMinutes) {
  if (value.size() < kTimeBytes) return std::nullopt;
  if (hoursAndMinutes) return Cut(StrFormat(u"%02d:%02d", value[kHourOffset], value[kMinuteOffset]), kShortTimeLength);
  return Cut(StrFormat(u"%02d:%02d:%02d", value[kHourOffset], value[kMinuteOffset], value[kSecondOffset]), kTimeLength);
}

std::optional<String> ValueToText(ValueFormatKind kind, Bytes value, DisplayMode mode) {
  if (IsNumericKind(kind)) return ValueNumberToText(kind, value, mode);
  if (IsTextKind(kind)) return TextOf(value);
  if (kind == value_format::kCheckbox) {
    if (value.empty()) return std::nullopt;
    return String(value[0] != 0 ? u"1" : u"0");
  }
  if (kind == value_format::kDate) return DateText(value);
  if (kind == value_format::kTime) return ValueTimeToText(value, false);
  if (kind == value_format::kShortTime) return ValueTimeToText(value, true);
  return std::nullopt;
}

std::optional<uint64_t> ValueParseNumber(StringView text) {
  constexpr size_t kMostDigits = sizeof(uint64_t) * kBitsPerByte / kBitsPerHexDigit;
  if (text.size() > kMostDigits) return std::nullopt;
  uint64_t value = 0;
  for (const char16_t unit : text) {
    const int digit = HexDigitValue(unit);
    if (digit < 0) return std::nullopt;
    value = value * kHexBase + static_cast<uint64_t>(digit);
  }
  return value;
}

std::optional<uint64_t> ValueNumberFromText(ValueFormatKind kind, StringView text, DisplayMode mode) {
  if (!IsNumericKind(kind)) return std::nullopt;
  if (mode == DisplayMode::SignedDecimal || mode == DisplayMode::UnsignedDecimal)
    return ParseDecimal(text, IsSignedKind(kind));
  return ValueParseNumber(text);
}

std::optional<std::vector<uint8_t>> ValueFromText(ValueFormatKind kind, StringView text, DisplayMode mode) {
  if (IsNumericKind(kind)) {
    const std::optional<uint64_t> number = ValueNumberFromText(kind, text, mode);
    if (!number) return std::nullopt;
    return LittleEndian(*number);
  }
  if (kind != value_format::kText && kind != value_format::kOptionIndex && kind != value_format::kPassword)
    return std::nullopt;
  std::vector<uint8_t> bytes;
  bytes.reserve((text.size() + 1) * sizeof(char16_t));
  for (const char16_t unit : text) {
    if (unit == 0) break;
    bytes.push_back(static_cast<uint8_t>(unit));
    bytes.push_back(static_cast<uint8_t>(unit >> kBitsPerByte));
  }
  bytes.insert(bytes.end(), sizeof(char16_t), 0);
  return bytes;
}

uint16_t ValueDigitCount(Bytes value, DisplayMode mode, ValueFormatKind kind) {
  const std::optional<uint64_t> bits = ValueLoadInteger(kind, value);
  if (!bits || *bits == 0) return 0;
  switch (mode) {
    case DisplayMode::SignedDecimal: {
      if (!IsSignedKind(kind)) return CountDigits(*bits, kDecimalBase);
      const auto number = static_cast<int64_t>(*bits);
      if (number >= 0) return CountDigits(*bits, kDecimalBase);
      return static_cast<uint16_t>(CountDigits(~*bits + 1, kDecimalBase) + 1);
    }
    case DisplayMode::UnsignedDecimal: return CountDigits(*bits, kDecimalBase);
    case DisplayMode::Hex: return CountDigits(*bits, kHexBase);
  }
  return 0;
}
