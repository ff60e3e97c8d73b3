#include "engine/config_hex.h"

#include <algorithm>

#include "uefi/text.h"

namespace {

constexpr size_t kDigitsPerUnit = 4;
constexpr size_t kNumberValueLimit = 8;
constexpr char16_t kUpperDigits[] = u"0123456789ABCDEF";
constexpr char16_t kLowerDigits[] = u"0123456789abcdef";

size_t LeadingDigits(StringView text) {
  size_t count = 0;
  while (count < text.size() && HexDigitValue(text[count]) >= 0) ++count;
  return count;
}

Status SizeFor(size_t digits, size_t& size) {
  const size_t needed = (digits + 1) / 2;
  if (size < needed) {
    size = needed;
    return EFI_BUFFER_TOO_SMALL;
  }
  size = needed;
  return EFI_SUCCESS;
}

void AppendByte(String& text, uint8_t byte, const char16_t* digits) {
  text += digits[byte >> 4];
  text += digits[byte & 0xF];
}

}  // namespace

Status HexStrToBuffer(MutableBytes buffer, size_t& size, StringView text, size_t& digitCount) {
  digitCount = LeadingDigits(text);
  if (size > buffer.size()) size = buffer.size();
  TRY(SizeFor(digitCount, size));
  std::fill(buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(size), 0);
  // The last digit is the low nibble of byte 0, the one before it its high nibble, and so on.
  for (size_t i = 0; i < digitCount; ++i) {
    const auto value = static_cast<uint8_t>(HexDigitValue(text[digitCount - 1 - i]));
    buffer[i / 2] |= static_cast<uint8_t>(i % 2 == 0 ? value : value << 4);
  }
  return EFI_SUCCESS;
}

Status HexStrToBufferPairs(MutableBytes buffer, size_t& size, StringView text, size_t& digitCount) {
  digitCount = LeadingDigits(text);
  if (digitCount % kDigitsPerUnit != 0) return EFI_INVALID_PARAMETER;
  if (size > buffer.size()) size = buffer.size();
  TRY(SizeFor(digitCount, size));
  for (size_t group = 0; group < digitCount / kDigitsPerUnit; ++group) {
    uint16_t value = 0;
    for (size_t i = 0; i < kDigitsPerUnit; ++i) {
      value = static_cast<uint16_t>(value << 4 | HexDigitValue(text[group * kDigitsPerUnit + i]));
    }
    buffer[2 * group] = static_cast<uint8_t>(value);
    buffer[2 * group + 1] = static_cast<uint8_t>(value >> 8);
  }
  return EFI_SUCCESS;
}

String BufferToHexStr(Bytes bytes, size_t textLength) {
  String text;
  for (size_t i = bytes.size(); i-- > 0;) AppendByte(text, bytes[i], kUpperDigits);
  if (text.size() > textLength) text.resize(textLength);
  return text;
}

String ConfigValueToHexStr(Bytes value) {
  String text;
  if (value.size() > kNumberValueLimit) {
    for (size_t at = 0; at + sizeof(char16_t) <= value.size(); at += sizeof(char16_t)) {
      const auto unit = static_cast<uint16_t>(value[at] | value[at + 1] << 8);
      if (unit == 0) break;
      AppendByte(text, static_cast<uint8_t>(unit >> 8), kUpperDigits);
      AppendByte(text, static_cast<uint8_t>(unit), kUpperDigits);
    }
    return text;
  }
  return BufferToHexStr(value, 2 * value.size());
}

String StrToConfigHex(StringView text) {
  String hex;
  for (const char16_t unit : text) {
    AppendByte(hex, static_cast<uint8_t>(unit >> 8), kLowerDigits);
    AppendByte(hex, static_cast<uint8_t>(unit), kLowerDigits);
  }
  return hex;
}

String BufferToConfigHex(Bytes bytes) {
  String hex;
  for (const uint8_t byte : bytes) AppendByte(hex, byte, kLowerDigits);
  return hex;
}
