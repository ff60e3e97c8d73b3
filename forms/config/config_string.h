// The forms of the HII configuration strings that the engine exchanges with drivers: the routing header, the
// request and response blocks of a buffer store or a name/value store, and the two ways of reading hex back.
// Every reading is bounded by the text it is given.
#pragma once

#include <vector>

#include "uefi/guid.h"
#include "uefi/status.h"

namespace config {

inline constexpr StringView kGuidKey = u"GUID=";
inline constexpr StringView kNameKey = u"&NAME=";
inline constexpr StringView kPathKey = u"&PATH=";
inline constexpr StringView kOffsetKey = u"&OFFSET=";
inline constexpr StringView kWidthKey = u"&WIDTH=";
inline constexpr StringView kValueKey = u"&VALUE=";

// Values of up to this many bytes travel as numbers; longer ones as text.
inline constexpr size_t kNumberValueLimit = 8;

// "GUID=..&NAME=..&PATH=..": the GUID's bytes in memory order, each name unit as four digits, the path's bytes
// (end node included) in memory order, all lower-case.
String HeaderText(const Guid& guid, StringView name, Bytes devicePath);
// Appends "&OFFSET=1a&WIDTH=2": lower-case, without leading zeros.
void ConfigOffsetWidthAppend(String& text, uint64_t offset, uint64_t width);
// Whether a response has the keys of its kind in order: "GUID=" at the start, then "&NAME=" and "&PATH="; for a
// buffer store also "&OFFSET=", "&WIDTH=" and "&VALUE=". EFI_NOT_FOUND otherwise.
Status ConfigRespParse(StringView response, bool nameValue);

// The hex digits at the start of a text.
StringView LeadingHexDigits(StringView text);

// Digits read as one little-endian number: the last digit is the low nibble of byte 0. Digits beyond what `out`
// holds are dropped; bytes that the digits do not reach are zero.
void HexToNumberInto(StringView digits, MutableBytes out);
// Digits taken in pairs from the start, each pair one byte in written order; an odd last digit is a low nibble.
void HexToPairsInto(StringView digits, MutableBytes out);
// A name/value store's value of `out.size()` bytes: a number up to eight bytes, pairs beyond.
void ConfigHexToValue(StringView digits, MutableBytes out);

// The number reading into a new buffer of (digits + 1) / 2 bytes, and at least `minimumSize`.
std::vector<uint8_t> ConfigHexToBuffer(StringView digits, size_t minimumSize = 0);

// One "OFFSET=..&WIDTH=..&VALUE=.." block of a response.
struct ValueBlock {
  uint64_t offset;
  uint64_t width;
  std::vector<uint8_t> value;  // `width` bytes
};

// The blocks of a response body (the text after the header, with or without its leading '&'), in order.
// EFI_INVALID_PARAMETER when a block is malformed, lies beyond `storeSize`, or its value has more digits than its
// width holds.
Result<std::vector<ValueBlock>> ValueBlocksParse(StringView body, size_t storeSize);

}  // namespace config
