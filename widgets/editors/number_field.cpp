#include "widgets/editors/number_field.h"

#include <algorithm>

#include "uefi/format.h"
#include "uefi/text.h"

namespace {

constexpr unsigned kBitsPerByte = 8;
constexpr uint64_t kDecimalBase = 10;
constexpr uint64_t kHexBase = 16;

// The bits of a value of `width` bytes.
uint64_t WidthMask(size_t width) {
  return width >= sizeof(uint64_t) ? ~uint64_t{0} : (uint64_t{1} << (width * kBitsPerByte)) - 1;
}

uint64_t SignExtend(uint64_t bits, size_t width) {
  if (width >= sizeof(uint64_t)) return bits;
  const unsigned unused = static_cast<unsigned>((sizeof(uint64_t) - width) * kBitsPerByte);
  return static_cast<uint64_t>(static_cast<int64_t>(bits << unused) >> unused);
}

uint16_t CountDigits(uint64_t value, uint64_t base) {
  uint16_t digits = 0;
  for (; value != 0; value /= base) ++digits;
  return digits;
}

bool IsKnownDisplay(DisplayMode display) {
  return display == DisplayMode::SignedDecimal || display == DisplayMode::UnsignedDecimal ||
         display == DisplayMode::Hex;
}

}  // namespace

std::optional<NumberField> NumberField::From(ValueFormatKind kind, const RangeData& range) {
  const size_t width = NumericKindWidth(kind);
  if (width == 0) return std::nullopt;
  NumberField field;
  field.kind_ = kind;
  field.display_ = range.display;
  field.signed_ = IsSignedKind(kind);
  field.width_ = width;
  const uint64_t mask = WidthMask(width);
  field.minimum_ = field.signed_ ? SignExtend(range.minimum & mask, width) : range.minimum & mask;
  field.maximum_ = field.signed_ ? SignExtend(range.maximum & mask, width) : range.maximum & mask;
  field.step_ = range.step & mask;
  if (!IsKnownDisplay(field.display_)) return field;
  // Fewer characters than the minimum has are a smaller number, but only while the minimum is not negative: below
  // 0 every length can be in range, and the range check alone decides.
  const bool negativeMinimum = field.signed_ && static_cast<int64_t>(field.minimum_) < 0;
  field.minimumLength_ = negativeMinimum ? 0 : field.Digits(field.minimum_);
  // The longest entry is the wider end: "-128" is longer than "127".
  field.maximumLength_ = std::max(field.Digits(field.minimum_), field.Digits(field.maximum_));
  return field;
}

uint16_t NumberField::Digits(uint64_t value) const {
  if (display_ == DisplayMode::Hex) return CountDigits(value & WidthMask(width_), kHexBase);
  if (signed_ && static_cast<int64_t>(value) < 0)
    return static_cast<uint16_t>(CountDigits(~value + 1, kDecimalBase) + 1);
  return CountDigits(value, kDecimalBase);
}

bool NumberField::Less(uint64_t a, uint64_t b) const {
  return signed_ ? static_cast<int64_t>(a) < static_cast<int64_t>(b) : a < b;
}

std::optional<char16_t> NumberField::Digit(char16_t typed) const {
  if (!IsKnownDisplay(display_)) return std::nullopt;
  if (IsDigit(typed)) return typed;
  if (display_ != DisplayMode::Hex) return std::nullopt;
  const char16_t upper = AsciiToUpper(typed);
  if (upper >= u'A' && upper <= u'F') return upper;
  return std::nullopt;
}

bool NumberField::TakesMinusSign(size_t length) const {
  return length == 0 && signed_ && display_ != DisplayMode::Hex && IsKnownDisplay(display_) &&
         static_cast<int64_t>(minimum_) < 0;
}

std::optional<uint64_t> NumberField::Parse(StringView entry) const {
  const uint64_t mask = WidthMask(width_);
  if (display_ == DisplayMode::Hex || !IsKnownDisplay(display_)) {
    const std::optional<uint64_t> bits = ValueParseNumber(entry);
    if (!bits || (*bits & ~mask) != 0) return std::nullopt;
    return signed_ ? SignExtend(*bits, width_) : *bits;
  }
  const std::optional<uint64_t> number = ValueNumberFromText(kind_, entry, display_);
  if (!number) return std::nullopt;
  // A number that the width cannot hold is refused, not cut into a value that may lie in range.
  if (signed_ && SignExtend(*number & mask, width_) != *number) return std::nullopt;
  if (!signed_ && (*number & ~mask) != 0) return std::nullopt;
  return number;
}

bool NumberField::InRange(uint64_t value) const { return !Less(value, minimum_) && !Less(maximum_, value); }

uint64_t NumberField::AlignToStep(uint64_t value) const {
  if (step_ == 0 || Less(value, minimum_)) return value;
  return value - Distance(minimum_, value) % step_;
}

std::optional<uint64_t> NumberField::StepUp(uint64_t value) const {
  if (Less(maximum_, value) || Distance(value, maximum_) < step_) return std::nullopt;
  return value + step_;
}

std::optional<uint64_t> NumberField::StepDown(uint64_t value) const {
  if (Less(value, minimum_) || Distance(minimum_, value) < step_) return std::nullopt;
  return value - step_;
}

String NumberField::Text(uint64_t value) const {
  // Hexadecimal shows the value's bits in its own width, as it is typed.
  if (display_ == DisplayMode::Hex) return StrFormat(u"%lX", value & WidthMask(width_));
  return ValueNumberToText(kind_, ValueBytes(value), display_).value_or(String());
}

std::vector<uint8_t> NumberField::ValueBytes(uint64_t value) const {
  std::vector<uint8_t> bytes(width_);
  for (size_t i = 0; i < width_; ++i) bytes[i] = static_cast<uint8_t>(value >> (kBitsPerByte * i));
  return bytes;
}

std::optional<uint64_t> NumberField::Load(Bytes bytes) const { return ValueLoadInteger(kind_, bytes); }
