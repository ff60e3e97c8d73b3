// The layouts of the option variables that any operating system may write: Boot#### and Driver#### (a load option),
// Key#### (a hot key for a boot option), and the order lists. Each parse takes the variable's bytes and gives its
// fields, or an error for a variable that is shorter than what it claims to hold.
#pragma once

#include <optional>
#include <vector>

#include "uefi/bytes.h"

namespace load_option {
inline constexpr size_t kAttributesOffset = 0;
inline constexpr size_t kFilePathLengthOffset = 4;
inline constexpr size_t kDescriptionOffset = 6;

inline constexpr uint32_t kActive = 0x1;
inline constexpr uint32_t kHidden = 0x8;
}  // namespace load_option

namespace key_option {
inline constexpr size_t kKeyDataOffset = 0;
inline constexpr size_t kCrcOffset = 4;
inline constexpr size_t kBootOptionOffset = 8;
inline constexpr size_t kKeysOffset = 10;
inline constexpr size_t kKeySize = 4;  // scan code, then character, both u16
inline constexpr unsigned kKeyCountShift = 30;
inline constexpr uint32_t kKeyCountMask = 0x3;

// KeyData's modifier bits, and the firmware's key-state bits (both sides of each modifier) that each stands for.
inline constexpr uint32_t kShiftStateValid = 0x80000000;
struct ModifierBit {
  unsigned keyDataBit;
  uint32_t shiftState;
};
inline constexpr ModifierBit kModifiers[] = {
    {8, 0x3},     // Shift
    {9, 0xC},     // Control
    {10, 0x30},   // Alt
    {11, 0xC0},   // Logo
    {12, 0x100},  // Menu
    {13, 0x200},  // SysReq
};
}  // namespace key_option

struct LoadOptionFields {
  uint32_t attributes;
  String description;
  Bytes filePathList;  // exactly FilePathListLength bytes
  Bytes optionalData;  // everything after the path list; empty when there is nothing
};

// Fails when the description has no terminator inside the variable, or the path list reaches past its end.
Result<LoadOptionFields> LoadOptionParse(Bytes variable);

struct KeyOptionFields {
  uint16_t scanCode;     // the OR over every key
  uint16_t unicodeChar;  // the OR over every key
  uint32_t shiftState;
  uint16_t optionNumber;
  uint32_t optionCrc;
};

// Fails when the variable is shorter than its key count claims.
Result<KeyOptionFields> KeyOptionParse(Bytes variable);

// The entries of BootOrder or DriverOrder; a trailing odd byte is no entry.
std::vector<uint16_t> OrderEntries(Bytes variable);

// The option number of a name such as "Boot000A" or "driver0001" whose prefix is `prefixLength` characters long:
// the four hexadecimal digits that follow it. Nothing when the name does not end in exactly four such digits.
std::optional<uint16_t> OptionNumberOf(StringView name, size_t prefixLength);
