// The numeric side of the edit box: what a numeric question's range record allows, read once in the value's own
// sign and width. It says how many characters an entry may have, which typed characters a number takes, whether an
// entry is a value of the question, where an off-step value lands, and what '+' and '-' make of a value. Values are
// held as 64-bit patterns, sign-extended for signed kinds, and compared in the kind's sign, so that neither a
// negative range nor a value near the ends of the width wraps.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "gui/nodes/node_values.h"
#include "gui/tree/setup_tree_node.h"
#include "uefi/base.h"
#include "widgets/text/value_format.h"

class NumberField {
 public:
  // The field of a numeric `kind` with `range`; none for a kind that is not a number.
  static std::optional<NumberField> From(ValueFormatKind kind, const RangeData& range);

  ValueFormatKind Kind() const { return kind_; }
  DisplayMode Display() const { return display_; }
  bool IsSigned() const { return signed_; }
  uint64_t Minimum() const { return minimum_; }
  uint64_t Maximum() const { return maximum_; }
  uint64_t Step() const { return step_; }

  // The fewest and the most characters that an entry has. An entry shorter than the shortest is refused; the field
  // takes no character beyond the longest.
  uint16_t MinimumLength() const { return minimumLength_; }
  uint16_t MaximumLength() const { return maximumLength_; }

  // What a typed character adds to an entry: a decimal digit, or in hexadecimal also 'A'-'F' (a lower-case letter
  // becomes upper-case). None for any other character.
  std::optional<char16_t> Digit(char16_t typed) const;
  // Whether '-' begins a negative number in an entry of `length` characters, rather than stepping: only at the start
  // of an entry, and only in a signed decimal field whose range reaches below 0.
  bool TakesMinusSign(size_t length) const;

  // The value of an entry when it is a number of the field's width: none for text that is no number, for a number
  // beyond 64 bits or beyond the width. Hexadecimal text is the value's bit pattern.
  std::optional<uint64_t> Parse(StringView entry) const;
  bool InRange(uint64_t value) const;
  // A value off the step grid moves down to the grid point below it (towards the minimum).
  uint64_t AlignToStep(uint64_t value) const;
  // The value one step up or down, when that stays within the range; else none.
  std::optional<uint64_t> StepUp(uint64_t value) const;
  std::optional<uint64_t> StepDown(uint64_t value) const;

  // A value as the field shows it, and as the question's bytes (the width, little-endian).
  String Text(uint64_t value) const;
  std::vector<uint8_t> ValueBytes(uint64_t value) const;
  // The value held in a question's bytes; none when they are fewer than the width.
  std::optional<uint64_t> Load(Bytes bytes) const;

 private:
  NumberField() = default;
  // `a` < `b` in the field's sign.
  bool Less(uint64_t a, uint64_t b) const;
  // The distance from `low` up to `high`, which is not below it; exact in 64 bits for either sign.
  static uint64_t Distance(uint64_t low, uint64_t high) { return high - low; }
  uint16_t Digits(uint64_t value) const;

  ValueFormatKind kind_ = ValueFormatKind::None;
  DisplayMode display_ = DisplayMode::SignedDecimal;
  bool signed_ = false;
  size_t width_ = 0;
  uint64_t minimum_ = 0;
  uint64_t maximum_ = 0;
  uint64_t step_ = 0;
  uint16_t minimumLength_ = 0;
  uint16_t maximumLength_ = 0;
};
