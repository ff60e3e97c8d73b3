/*
 * Checks the conversions between a value's raw bytes and the text a user sees or types, in both
 * directions, along with digit counts and the widening of integers. Most tests walk a table whose
 * rows give a kind, an input, a display mode and the expected result, and print the row's name on
 * failure. Small helpers build the bytes, so that a row can state a plain number, string or time.
 * An empty optional means that the conversion is refused, which differs from an empty text or a 0.
 * The tests share no state and can run in any order.
 */
#include "widgets/text/value_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "gui/nodes/control_nodes.h"

namespace {

using namespace value_format;

// Copies the value's memory as it lies, so the type decides how many bytes there are. Name the
// type in a call when the length matters: `RawBytes<uint16_t>(7)` is two bytes long, which is what
// makes the "number too short" row fail to convert.
template <typename T>
std::vector<uint8_t> RawBytes(T value) {
  std::vector<uint8_t> bytes(sizeof(T));
  std::memcpy(bytes.data(), &value, sizeof(T));
  return bytes;
}

// Writes each unit low byte first and then, unless told otherwise, a zero unit: "ab" without the
// terminator is 61 00 62 00. The unterminated form tests that reading stops at the end of the
// bytes.
std::vector<uint8_t> TextRawBytes(StringView text, bool terminated = true) {
  std::vector<uint8_t> bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<uint8_t>(unit));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  if (terminated) bytes.insert(bytes.end(), 2, 0);
  return bytes;
}

std::vector<uint8_t> TimeBytes(uint16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute,
                               uint8_t second) {
  // Starts from an all-zero record, so the fields not set below hold 0 and do not vary between
  // runs.
  Time time{};
  time.year = year;
  time.month = month;
  time.day = day;
  time.hour = hour;
  time.minute = minute;
  time.second = second;
  return RawBytes(time);
}

// `text` tells two outcomes apart: an empty string is a result, as for an unknown mode, while no
// string means the value could not be read.
struct TextCase {
  const char* name;
  ValueFormatKind kind;
  std::vector<uint8_t> value;
  DisplayMode mode;
  std::optional<String> text;
};

TEST(ValueFormat, ValuesReadAsTheTextOfTheirKind) {
  const auto other = static_cast<DisplayMode>(0x40);
  // Dates hold at most 10 units and times at most 8, and longer ones lose their end: 12/31/12345
  // has 11 units and drops the 5, and 123:05:06 has 9 and drops the 6. The signed word stays -300
  // even in the unsigned mode. An unknown mode gives an empty text, but an unknown kind, or too
  // few bytes for a number or a date, gives none.
  const TextCase cases[] = {
      {"byte in hex", kUnsigned8, RawBytes<uint8_t>(255), DisplayMode::Hex, u"FF"},
      {"byte in decimal", kUnsigned8, RawBytes<uint8_t>(255), DisplayMode::SignedDecimal, u"255"},
      {"zero in hex", kUnsigned32, RawBytes<uint32_t>(0), DisplayMode::Hex, u"0"},
      {"word in hex, no leading zeros", kUnsigned16, RawBytes<uint16_t>(0x0A0B), DisplayMode::Hex, u"A0B"},
      {"signed byte", kSigned8, RawBytes<int8_t>(-1), DisplayMode::SignedDecimal, u"-1"},
      {"signed word shown unsigned stays signed", kSigned16, RawBytes<int16_t>(-300), DisplayMode::UnsignedDecimal,
       u"-300"},
      {"largest unsigned 64", kUnsigned64, RawBytes(std::numeric_limits<uint64_t>::max()), DisplayMode::SignedDecimal,
       u"18446744073709551615"},
      {"top bit of unsigned 64 in decimal", kUnsigned64, RawBytes(uint64_t{1} << 63), DisplayMode::UnsignedDecimal,
       u"9223372036854775808"},
      {"largest unsigned 64 in hex", kUnsigned64, RawBytes(std::numeric_limits<uint64_t>::max()), DisplayMode::Hex,
       u"FFFFFFFFFFFFFFFF"},
      {"smallest signed 64", kSigned64, RawBytes(std::numeric_limits<int64_t>::min()), DisplayMode::SignedDecimal,
       u"-9223372036854775808"},
      {"unknown mode", kUnsigned8, RawBytes<uint8_t>(7), other, u""},
      {"number too short", kUnsigned32, RawBytes<uint16_t>(7), DisplayMode::SignedDecimal, std::nullopt},
      {"text", kText, TextRawBytes(u"Boot"), DisplayMode::SignedDecimal, u"Boot"},
      {"text without terminator ends with its bytes", kString, TextRawBytes(u"ab", false), DisplayMode::Hex, u"ab"},
      {"odd last byte is no unit", kPassword, {'a', 0, 'b'}, DisplayMode::Hex, u"a"},
      {"option text", kOptionIndex, TextRawBytes(u"Auto"), DisplayMode::Hex, u"Auto"},
      {"checkbox on", kCheckbox, {2}, DisplayMode::Hex, u"1"},
      {"checkbox off", kCheckbox, {0}, DisplayMode::Hex, u"0"},
      {"checkbox without byte", kCheckbox, {}, DisplayMode::Hex, std::nullopt},
      {"date month first", kDate, TimeBytes(2024, 3, 7, 0, 0, 0), DisplayMode::Hex, u"03/07/2024"},
      {"date at year end", kDate, TimeBytes(2024, 12, 31, 0, 0, 0), DisplayMode::Hex, u"12/31/2024"},
      {"date with a five-digit year is cut", kDate, TimeBytes(12345, 12, 31, 0, 0, 0), DisplayMode::Hex, u"12/31/1234"},
      {"date record too short", kDate, {0xE8, 0x07, 3}, DisplayMode::Hex, std::nullopt},
      {"time", kTime, TimeBytes(2024, 1, 1, 9, 5, 0), DisplayMode::Hex, u"09:05:00"},
      {"hours and minutes", kShortTime, TimeBytes(2024, 1, 1, 9, 5, 0), DisplayMode::Hex, u"09:05"},
      {"time with hours past 99 is cut", kTime, TimeBytes(2024, 1, 1, 123, 5, 6), DisplayMode::Hex, u"123:05:0"},
      {"unknown kind", ValueFormatKind{117}, RawBytes<uint32_t>(1), DisplayMode::Hex, std::nullopt},
  };
  for (const TextCase& c : cases) EXPECT_EQ(ValueToText(c.kind, c.value, c.mode), c.text) << c.name;
}

// The kind decides, not the content: the text "12" consists of digits and still has no number
// text.
TEST(ValueFormat, OnlyNumbersHaveANumberText) {
  EXPECT_EQ(ValueNumberToText(kText, TextRawBytes(u"12"), DisplayMode::SignedDecimal), std::nullopt);
  EXPECT_EQ(ValueNumberToText(kUnsigned16, RawBytes<uint16_t>(12), DisplayMode::SignedDecimal), u"12");
}

TEST(ValueFormat, DecimalDigitsOfSignedValues) {
  EXPECT_EQ(ValueIntToDecimal(0), u"0");
  EXPECT_EQ(ValueIntToDecimal(-42), u"-42");
  // The smallest value has no positive counterpart in 64 signed bits, so code that simply negates
  // it before taking digits would overflow.
  EXPECT_EQ(ValueIntToDecimal(std::numeric_limits<int64_t>::min()), u"-9223372036854775808");
  EXPECT_EQ(ValueIntToDecimal(std::numeric_limits<int64_t>::max()), u"9223372036854775807");
}

// The expected number is a 64-bit pattern for signed kinds too, so -42 is written as its cast to
// unsigned.
struct ParseCase {
  const char* name;
  ValueFormatKind kind;
  StringView text;
  DisplayMode mode;
  std::optional<uint64_t> value;
};

TEST(ValueFormat, TypedTextGivesTheNumberOfItsKind) {
  const auto other = static_cast<DisplayMode>(0x40);
  // Decimal reading is lenient and hexadecimal reading strict: "1A" gives 1 in decimal because
  // reading stops at the A, while "1G" in hexadecimal is refused whole. A number past 64 bits must
  // be refused and not wrap; 18446744073709551616 would otherwise come out as 0. An unsigned kind
  // refuses -1 but takes -0. The mode 0x40, which gives an empty text when a number is shown,
  // reads typed text as hexadecimal, so "10" is 16.
  const ParseCase cases[] = {
      {"blanks and a minus", kSigned32, u"  -42", DisplayMode::SignedDecimal, static_cast<uint64_t>(-42)},
      {"digits up to the first other character", kUnsigned8, u"1A", DisplayMode::SignedDecimal, 1},
      {"plus sign", kUnsigned16, u"+17", DisplayMode::UnsignedDecimal, 17},
      {"no digits give 0", kUnsigned16, u"x", DisplayMode::SignedDecimal, 0},
      {"signed byte", kSigned8, u"-12", DisplayMode::SignedDecimal, 0xFFFFFFFFFFFFFFF4},
      {"smallest signed 64", kSigned64, u"-9223372036854775808", DisplayMode::SignedDecimal, uint64_t{1} << 63},
      {"past the largest signed 64", kSigned64, u"9223372036854775808", DisplayMode::SignedDecimal, std::nullopt},
      {"below the smallest signed 64", kSigned64, u"-9223372036854775809", DisplayMode::SignedDecimal, std::nullopt},
      {"largest unsigned 64", kUnsigned64, u"18446744073709551615", DisplayMode::UnsignedDecimal,
       std::numeric_limits<uint64_t>::max()},
      {"past 64 bits does not wrap into range", kUnsigned64, u"18446744073709551616", DisplayMode::SignedDecimal,
       std::nullopt},
      {"far past 64 bits", kUnsigned8, u"100000000000000000000000000000", DisplayMode::SignedDecimal, std::nullopt},
      {"an unsigned kind takes no minus", kUnsigned8, u"-1", DisplayMode::SignedDecimal, std::nullopt},
      {"minus zero", kUnsigned8, u"-0", DisplayMode::SignedDecimal, 0},
      {"hexadecimal", kUnsigned8, u"1A", DisplayMode::Hex, 26},
      {"hexadecimal in lower case", kUnsigned32, u"beef", DisplayMode::Hex, 0xBEEF},
      {"not hexadecimal", kUnsigned8, u"1G", DisplayMode::Hex, std::nullopt},
      {"empty hexadecimal", kUnsigned8, u"", DisplayMode::Hex, 0},
      {"sixteen hex digits", kUnsigned64, u"FFFFFFFFFFFFFFFF", DisplayMode::Hex, std::numeric_limits<uint64_t>::max()},
      {"seventeen hex digits", kUnsigned64, u"10000000000000000", DisplayMode::Hex, std::nullopt},
      {"another mode reads hexadecimal", kUnsigned8, u"10", other, 16},
      {"not a number", kText, u"10", DisplayMode::SignedDecimal, std::nullopt},
  };
  for (const ParseCase& c : cases) EXPECT_EQ(ValueNumberFromText(c.kind, c.text, c.mode), c.value) << c.name;
}

// A number comes back as eight bytes whatever its kind: -12 for a signed byte has the bytes of an
// int64_t. Text comes back with its terminator, so an empty text is two zero bytes and not a
// refusal.
TEST(ValueFormat, TypedTextBecomesTheValueRawBytesItsKind) {
  EXPECT_EQ(ValueFromText(kSigned8, u"-12", DisplayMode::SignedDecimal), RawBytes<int64_t>(-12));
  EXPECT_EQ(ValueFromText(kUnsigned8, u"1G", DisplayMode::Hex), std::nullopt);
  EXPECT_EQ(ValueFromText(kPassword, u"pw", DisplayMode::Hex), TextRawBytes(u"pw"));
  EXPECT_EQ(ValueFromText(kText, u"", DisplayMode::Hex), TextRawBytes(u""));
  // These kinds cannot be made from typed text, although ValueToText can show the four named ones.
  // The last is a number that belongs to no known kind.
  for (ValueFormatKind untyped : {kCheckbox, kDate, kTime, kString, ValueFormatKind{117}})
    EXPECT_EQ(ValueFromText(untyped, u"1", DisplayMode::SignedDecimal), std::nullopt) << Raw(untyped);
}

// `digits` is the expected count of characters, which includes a minus sign.
struct DigitCase {
  const char* name;
  ValueFormatKind kind;
  std::vector<uint8_t> value;
  DisplayMode mode;
  uint16_t digits;
};

TEST(ValueFormat, DigitCountsByMode) {
  // Zero counts as 0 digits, though it is shown as "0", so a caller cannot take the count as the
  // length of the text. In unsigned mode the count uses the widened bits: a signed byte of -1
  // becomes 18446744073709551615, which has 20 digits.
  const DigitCase cases[] = {
      {"zero", kSigned32, RawBytes<int32_t>(0), DisplayMode::SignedDecimal, 0},
      {"zero in hex", kUnsigned32, RawBytes<uint32_t>(0), DisplayMode::Hex, 0},
      {"negative counts its minus", kSigned8, RawBytes<int8_t>(-5), DisplayMode::SignedDecimal, 2},
      {"hex digits", kUnsigned8, RawBytes<uint8_t>(255), DisplayMode::Hex, 2},
      {"decimal", kUnsigned16, RawBytes<uint16_t>(200), DisplayMode::SignedDecimal, 3},
      {"unsigned 64 with its top bit is not negative", kUnsigned64, RawBytes(std::numeric_limits<uint64_t>::max()),
       DisplayMode::SignedDecimal, 20},
      {"unsigned mode reads the loaded bits", kSigned8, RawBytes<int8_t>(-1), DisplayMode::UnsignedDecimal, 20},
      {"another mode", kUnsigned8, RawBytes<uint8_t>(9), static_cast<DisplayMode>(0x40), 0},
  };
  for (const DigitCase& c : cases) EXPECT_EQ(ValueDigitCount(c.value, c.mode, c.kind), c.digits) << c.name;
}

// The same byte F4 is 244 for the unsigned kind and 244 - 256 = -12 for the signed one, and the
// sign then fills all 64 bits.
TEST(ValueFormat, IntegersWidenBySign) {
  EXPECT_EQ(ValueLoadInteger(kUnsigned8, RawBytes<uint8_t>(0xF4)), 0xF4u);
  EXPECT_EQ(ValueLoadInteger(kSigned8, RawBytes<uint8_t>(0xF4)), static_cast<uint64_t>(-12));
  EXPECT_EQ(ValueLoadInteger(kSigned32, RawBytes<int32_t>(-2)), static_cast<uint64_t>(-2));
  // Extra bytes are ignored: the value is stored as 78 56 34 12, and the 16-bit kind reads the
  // first two, giving 0x5678. Too few bytes are refused, as in the next check, where a 64-bit kind
  // gets only four.
  EXPECT_EQ(ValueLoadInteger(kUnsigned16, RawBytes<uint32_t>(0x12345678)), 0x5678u);
  EXPECT_EQ(ValueLoadInteger(kSigned64, RawBytes<int32_t>(-1)), std::nullopt);
  EXPECT_EQ(ValueLoadInteger(kText, RawBytes<uint64_t>(1)), std::nullopt);
}

}  // namespace
