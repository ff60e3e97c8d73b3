/*
 * Checks the number field's arithmetic: how entered text becomes a 64-bit value, how that value is
 * judged against a range and stepped through it, and how it returns to the question's own width.
 * Range builds the record, Field turns it into a NumberField, and each test then works on a field
 * of its own, so no state is shared. Signed values travel sign-extended to 64 bits, while the
 * limits arrive as bare bytes of the question's width. Parse refuses what the width cannot hold,
 * and InRange separately refuses what the width holds but the limits do not.
 */
#include "widgets/editors/number_field.h"

#include <gtest/gtest.h>

#include "gui/nodes/control_nodes.h"

namespace {

using namespace value_format;

// A range record as the nodes build it: the limits' bytes zero-extended from the question's width.
RangeData Range(NodeDataType type, uint64_t minimum, uint64_t maximum, uint64_t step, DisplayMode display) {
  RangeData range(type);
  range.minimum = minimum;
  range.maximum = maximum;
  range.step = step;
  range.display = display;
  return range;
}

NumberField Field(ValueFormatKind kind, NodeDataType type, uint64_t minimum, uint64_t maximum, uint64_t step,
                  DisplayMode display) {
  // The result is dereferenced unchecked, so this helper is only for pairs of kind and type that
  // From accepts.
  return *NumberField::From(kind, Range(type, minimum, maximum, step, display));
}

// Two's complement in one byte: 256 - 30 = 226 = 0xE2. The bytes above it stay zero, so the field
// has to extend the sign from 8 bits itself; taken as it stands the minimum would be 226, above
// the maximum of 30.
constexpr uint64_t kMinus30In8Bits = 0xE2;  // -30 as the question's byte

TEST(NumberField, LengthsFollowTheWiderEndOfTheRange) {
  struct Case {
    const char* name;
    NumberField field;
    uint16_t shortest;
    uint16_t longest;
  };
  // The shortest length comes from the minimum's digits and the longest from the wider limit:
  // 10-200 gives 2 and 3. A minimum of 0 sets no lower bound, so an empty entry is not too short.
  // In -30..30 the longest is "-30" with 3 characters, not "30" with 2. A display value the field
  // does not know yields 0 for both.
  const Case cases[] = {
      {"10-200", Field(kUnsigned8, node_data::kUnsigned8, 10, 200, 1, DisplayMode::UnsignedDecimal), 2, 3},
      {"0-100", Field(kUnsigned8, node_data::kUnsigned8, 0, 100, 5, DisplayMode::UnsignedDecimal), 0, 3},
      // The minus sign counts; a negative minimum bounds no length from below.
      {"-30..30", Field(kSigned8, node_data::kSigned8, kMinus30In8Bits, 30, 1, DisplayMode::SignedDecimal), 0, 3},
      {"-128..127", Field(kSigned8, node_data::kSigned8, 0x80, 0x7F, 1, DisplayMode::SignedDecimal), 0, 4},
      {"hex 0-FFFF", Field(kUnsigned16, node_data::kUnsigned16, 0, 0xFFFF, 1, DisplayMode::Hex), 0, 4},
      {"all 64 bits", Field(kUnsigned64, node_data::kUnsigned64, 0, ~uint64_t{0}, 1, DisplayMode::UnsignedDecimal), 0,
       20},
      {"unknown display", Field(kUnsigned8, node_data::kUnsigned8, 10, 200, 1, DisplayMode{0x40}), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.field.MinimumLength(), c.shortest);
    EXPECT_EQ(c.field.MaximumLength(), c.longest);
  }
}

TEST(NumberField, ASignedRangeTakesNegativeEntries) {
  const NumberField field = Field(kSigned8, node_data::kSigned8, kMinus30In8Bits, 30, 1, DisplayMode::SignedDecimal);
  // The sign is taken at position 0 only; after one character it is refused.
  EXPECT_TRUE(field.TakesMinusSign(0));
  EXPECT_FALSE(field.TakesMinusSign(1));
  struct Case {
    const char16_t* entry;
    bool inRange;
  };
  for (const Case& c : {Case{u"-30", true}, Case{u"-31", false}, Case{u"30", true}, Case{u"31", false},
                        Case{u"0", true}, Case{u"-1", true}}) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.entry[0]) << " " << std::u16string_view(c.entry).size());
    // Parse must succeed for -31 and 31 as well, because a signed byte holds them. Only InRange
    // turns them down, which keeps "not a number of this width" apart from "outside the limits".
    const std::optional<uint64_t> value = field.Parse(c.entry);
    ASSERT_TRUE(value);
    EXPECT_EQ(field.InRange(*value), c.inRange);
  }
  // -12 is stored in the question's byte as 0xF4.
  EXPECT_EQ(field.ValueBytes(*field.Parse(u"-12")), std::vector<uint8_t>{0xF4});
  // The way back: 0xF4 is 244 as a plain byte, and extending its sign gives 244 - 256 = -12.
  EXPECT_EQ(field.Text(*field.Load(std::vector<uint8_t>{0xF4})), u"-12");
}

TEST(NumberField, AnUnsignedOrNonNegativeFieldHasNoMinusSign) {
  EXPECT_FALSE(Field(kUnsigned8, node_data::kUnsigned8, 0, 100, 1, DisplayMode::UnsignedDecimal).TakesMinusSign(0));
  EXPECT_FALSE(Field(kSigned8, node_data::kSigned8, 0, 100, 1, DisplayMode::SignedDecimal).TakesMinusSign(0));
  // Parse refuses the sign by itself and does not rely on TakesMinusSign having been asked first.
  EXPECT_FALSE(Field(kUnsigned8, node_data::kUnsigned8, 0, 100, 1, DisplayMode::UnsignedDecimal).Parse(u"-1"));
}

TEST(NumberField, AnEntryBeyondTheWidthIsRefusedNotCut) {
  // 99999 would be 34463 in 16 bits, inside the range; 300 would be 44 in a byte.
  const NumberField wide = Field(kUnsigned16, node_data::kUnsigned16, 0, 65535, 1, DisplayMode::UnsignedDecimal);
  EXPECT_FALSE(wide.Parse(u"99999"));
  EXPECT_FALSE(Field(kUnsigned8, node_data::kUnsigned8, 0, 255, 1, DisplayMode::UnsignedDecimal).Parse(u"300"));
  // Cut to a byte, -129 would become 127, a value inside the range.
  EXPECT_FALSE(Field(kSigned8, node_data::kSigned8, 0x80, 0x7F, 1, DisplayMode::SignedDecimal).Parse(u"-129"));
  // In hexadecimal "100" is 256, one more than a byte holds; cut to 8 bits it would be 0.
  EXPECT_FALSE(Field(kUnsigned8, node_data::kUnsigned8, 0, 255, 1, DisplayMode::Hex).Parse(u"100"));
  const NumberField all = Field(kUnsigned64, node_data::kUnsigned64, 0, ~uint64_t{0}, 1, DisplayMode::UnsignedDecimal);
  EXPECT_EQ(all.Parse(u"18446744073709551615"), ~uint64_t{0});
  // One past the largest 64-bit value. The overflow has to be noticed while the digits are
  // gathered, as the sum would wrap to 0 and look valid.
  EXPECT_FALSE(all.Parse(u"18446744073709551616"));
  EXPECT_EQ(all.Text(~uint64_t{0}), u"18446744073709551615");
}

TEST(NumberField, HexadecimalTakesLettersInEitherCase) {
  const NumberField field = Field(kUnsigned16, node_data::kUnsigned16, 0, 0xFFFF, 1, DisplayMode::Hex);
  // Digit hands back the character to show, so a lower-case letter comes out in upper case.
  EXPECT_EQ(field.Digit(u'a'), u'A');
  EXPECT_EQ(field.Digit(u'F'), u'F');
  EXPECT_EQ(field.Digit(u'7'), u'7');
  EXPECT_FALSE(field.Digit(u'G'));
  EXPECT_EQ(field.Parse(u"1A"), 0x1Au);
  const NumberField decimal = Field(kUnsigned16, node_data::kUnsigned16, 0, 100, 1, DisplayMode::UnsignedDecimal);
  EXPECT_FALSE(decimal.Digit(u'a'));
  // The minus sign is no digit; it is asked for through TakesMinusSign.
  EXPECT_FALSE(decimal.Digit(u'-'));
}

TEST(NumberField, OffStepValuesRoundDownTowardsTheMinimum) {
  const NumberField field = Field(kUnsigned8, node_data::kUnsigned8, 0, 100, 5, DisplayMode::UnsignedDecimal);
  // 7 lies one whole step of 5 above the minimum 0, so it falls back to 5.
  EXPECT_EQ(field.AlignToStep(7), 5u);
  EXPECT_EQ(field.AlignToStep(10), 10u);
  // -20 is 10 above the minimum and one whole step of 7 fits into that, so the aligned value is
  // -30 + 7 = -23. Rounding towards zero would give a value off the grid.
  const NumberField negative = Field(kSigned8, node_data::kSigned8, kMinus30In8Bits, 30, 7, DisplayMode::SignedDecimal);
  // The grid starts at -30: -30, -23, -16, ...
  EXPECT_EQ(static_cast<int64_t>(negative.AlignToStep(static_cast<uint64_t>(-20))), -23);
}

TEST(NumberField, StepsStayInsideTheRangeAndKeepTheirWholeWidth) {
  const NumberField byte = Field(kUnsigned8, node_data::kUnsigned8, 0, 255, 1, DisplayMode::UnsignedDecimal);
  // At either end a step gives no value at all; it neither wraps nor stays put.
  EXPECT_FALSE(byte.StepDown(0));
  EXPECT_FALSE(byte.StepUp(255));
  EXPECT_EQ(byte.StepUp(254), 255u);
  // A step of 1000 in a 16-bit question is not cut to 232.
  const NumberField wide = Field(kUnsigned16, node_data::kUnsigned16, 0, 60000, 1000, DisplayMode::UnsignedDecimal);
  EXPECT_EQ(wide.Step(), 1000u);
  EXPECT_EQ(wide.StepUp(5000), 6000u);
  // 59500 + 1000 = 60500 passes the maximum of 60000. The step is refused, not shortened to end on
  // the maximum.
  EXPECT_FALSE(wide.StepUp(59500));
  EXPECT_EQ(wide.StepDown(1000), 0u);
  // 999 - 1000 would fall below 0 and wrap in unsigned arithmetic, so the distance to the minimum
  // counts before the subtraction.
  EXPECT_FALSE(wide.StepDown(999));
  const NumberField signedByte = Field(kSigned8, node_data::kSigned8, 0x80, 0x7F, 1, DisplayMode::SignedDecimal);
  // Signed values are passed sign-extended to 64 bits, the form in which the field keeps them, not
  // as the byte 0x80.
  EXPECT_FALSE(signedByte.StepDown(static_cast<uint64_t>(-128)));
  EXPECT_EQ(static_cast<int64_t>(*signedByte.StepDown(0)), -1);
  EXPECT_FALSE(signedByte.StepUp(127));
  const NumberField top = Field(kUnsigned64, node_data::kUnsigned64, 0, ~uint64_t{0}, 10, DisplayMode::UnsignedDecimal);
  // The sum wraps: the largest value less 5, plus 10, is 4 in 64 bits. A check of the sum against
  // the limits would accept that 4.
  EXPECT_FALSE(top.StepUp(~uint64_t{0} - 5));
}

}  // namespace
