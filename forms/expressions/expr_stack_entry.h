// The typed value that expressions compute with: an IFR value type and up to 22 bytes of value. Integers are kept
// little-endian from the first byte and zero-extended, so that reading the first eight bytes gives every integer
// type; a BOOLEAN is the first byte (0 or 1); a STRING is an HII string id of the package list being evaluated.
#pragma once

#include <array>

#include "uefi/bytes.h"
#include "uefi/hii_config.h"

inline constexpr size_t kExprValueSize = 22;
inline constexpr StringId kNoString = 0xFFFF;

struct ExprStackEntry {
  IfrType type = IfrType::Other;
  std::array<uint8_t, kExprValueSize> value{};

  static ExprStackEntry Number(IfrType type, uint64_t number) {
    ExprStackEntry entry{type, {}};
    StoreLittleEndian(entry.value, number);
    return entry;
  }
  static ExprStackEntry Uint64(uint64_t number) { return Number(IfrType::Num64, number); }
  static ExprStackEntry Uint8(uint8_t number) { return Number(IfrType::Num8, number); }
  static ExprStackEntry Uint16(uint16_t number) { return Number(IfrType::Num16, number); }
  static ExprStackEntry Bool(bool truth) { return Number(IfrType::Boolean, truth ? 1 : 0); }
  static ExprStackEntry StringOf(StringId id) { return Number(IfrType::String, id); }
  // What an expression gives for a value it cannot know.
  static ExprStackEntry Other() { return {}; }
  // The form-map evaluator's "do not use this".
  static ExprStackEntry Undefined() { return {IfrType::Undefined, {}}; }

  // The first eight value bytes as a number: every integer type, a BOOLEAN, a DATE or TIME's raw bytes.
  uint64_t Bits() const { return LoadLittleEndian(value); }
  StringId String() const { return static_cast<StringId>(Bits()); }
  bool Truth() const { return value[0] != 0; }

  bool Is(IfrType wanted) const { return type == wanted; }
  // UINT8 to UINT64.
  bool IsInteger() const { return Raw(type) <= Raw(IfrType::Num64); }
  // UINT8 to DATE: the types that arithmetic takes.
  bool IsNumeric() const { return Raw(type) <= Raw(IfrType::Date); }

  bool operator==(const ExprStackEntry&) const = default;
};
