// The hexadecimal forms of configuration strings and their byte orders: a number written most significant digit
// first and stored little-endian, UTF-16 units of four digits each, and bytes in memory order.
#pragma once

#include "uefi/status.h"

// The leading hexadecimal digits of `text` as one big-endian number, stored little-endian into `buffer`.
// `size` gives the buffer's room and receives the bytes needed; EFI_BUFFER_TOO_SMALL when they do not fit.
// No digits at all give size 0 and success.
Status HexStrToBuffer(MutableBytes buffer, size_t& size, StringView text, size_t& digitCount);

// The same counting and sizing; each group of four digits "WXYZ" becomes the bytes 0xYZ, 0xWX. The digit count
// must be a multiple of four (EFI_INVALID_PARAMETER otherwise).
Status HexStrToBufferPairs(MutableBytes buffer, size_t& size, StringView text, size_t& digitCount);

// Upper-case digits, the last byte first; at most `textLength` digits.
String BufferToHexStr(Bytes bytes, size_t textLength);

// A value of more than eight bytes is a UTF-16 string (four upper-case digits a unit, up to its terminator); a
// shorter one is a number, two digits a byte, the last byte first.
String ConfigValueToHexStr(Bytes value);

// Each UTF-16 unit as four lower-case digits, most significant first.
String StrToConfigHex(StringView text);

// The bytes in memory order, two lower-case digits each.
String BufferToConfigHex(Bytes bytes);
