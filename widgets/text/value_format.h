// How the widgets turn a node's value into the text they show, and typed text back into a value. The value format
// kind says what the bytes are (an integer of a width and sign, a text, a checkbox byte, a date or time record); the
// display mode of a numeric question says whether a number reads as decimal or as hexadecimal. Values arrive as the
// widget's own copy of the node's bytes and are never read past their end.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "gui/nodes/node_values.h"
#include "gui/tree/setup_tree_node.h"
#include "uefi/base.h"

// The numeric display flag of a question; the range record carries it.
using DisplayMode = RangeData::Display;

// The text of a value of `kind`; none for a kind without text, or for bytes too few for the kind. Numbers follow
// `mode` (a mode that is none of the three gives the empty text); a text ends at its terminator or at the end of the
// bytes; a date reads month first, "MM/DD/YYYY".
std::optional<String> ValueToText(ValueFormatKind kind, Bytes value, DisplayMode mode = DisplayMode::SignedDecimal);
// The numeric part of `ValueToText`: none for a kind that is not a number.
std::optional<String> ValueNumberToText(ValueFormatKind kind, Bytes value, DisplayMode mode);
// "HH:MM:SS" of a date and time record, or "HH:MM" when `hoursAndMinutes`.
std::optional<String> ValueTimeToText(Bytes value, bool hoursAndMinutes);

// The decimal digits of a number, with a leading '-' when it is negative.
String ValueIntToDecimal(int64_t value);
String ValueUintToDecimal(uint64_t value);

// The value that typed text gives for `kind`: for a number its 64 bits, little-endian, in 8 bytes; for a text, a
// password or an option text, the text in UTF-16 with its terminator. None for text that is not a number of the kind,
// for a number that does not fit 64 bits, and for kinds whose value is not typed (checkbox, date, time).
std::optional<std::vector<uint8_t>> ValueFromText(ValueFormatKind kind, StringView text, DisplayMode mode);
// The 64 bits that typed text gives for a numeric `kind`. Decimal modes skip leading blanks, take one sign and then
// the digits up to the first other character (no digits give 0); an unsigned kind takes no minus. The hexadecimal
// mode, and a mode that is none of the three, read the whole text as hexadecimal digits.
std::optional<uint64_t> ValueNumberFromText(ValueFormatKind kind, StringView text, DisplayMode mode);
// The whole text as hexadecimal digits, either case; the empty text is 0. None for another character or for more
// digits than 64 bits hold.
std::optional<uint64_t> ValueParseNumber(StringView text);

// The digits that the value has in `mode`: decimal digits (and one for a minus sign of a signed kind) for the signed
// decimal mode, decimal digits of the 64 loaded bits for the unsigned mode, hexadecimal digits for the hexadecimal
// mode, 0 for another mode. The value 0 has 0 digits.
uint16_t ValueDigitCount(Bytes value, DisplayMode mode, ValueFormatKind kind);
// The value widened to 64 bits: zero-extended for the unsigned kinds, sign-extended for the signed ones. None for a
// kind that is not a number and for bytes fewer than its width.
std::optional<uint64_t> ValueLoadInteger(ValueFormatKind kind, Bytes value);

// Whether `kind` is a number, and of which width and sign.
bool IsNumericKind(ValueFormatKind kind);
bool IsSignedKind(ValueFormatKind kind);
// The bytes of a numeric kind; 0 for another kind.
size_t NumericKindWidth(ValueFormatKind kind);
