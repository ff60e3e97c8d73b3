/*
 * Parses and writes the text form of HII routing headers and splits a string into its sections.
 * The parser eats its input from the front, key by key, so GUID, NAME and PATH must come in that
 * order. ConfigHeaderText writes the same form that ConfigHeaderParse reads.
 */
#include "tests/support/hii/config_string.h"

#include "uefi/bytes.h"
#include "uefi/text.h"

namespace {

constexpr int kDigitsPerByte = 2;
constexpr int kDigitsPerUnit = 4;
constexpr int kBitsPerDigit = 4;
constexpr size_t kMaxNumberDigits = 16;

// Without a '&' the whole text is taken.
StringView Digits(StringView text) { return text.substr(0, text.find(u'&')); }

bool TakeKey(StringView& text, StringView key) {
  if (!text.starts_with(key)) return false;
  text.remove_prefix(key.size());
  return true;
}

// Bytes written two digits each, first byte first.
Result<std::vector<uint8_t>> HexBytes(StringView digits) {
  // An even count keeps `digits[i + 1]` in range below.
  if (digits.size() % kDigitsPerByte != 0) return EFI_INVALID_PARAMETER;
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < digits.size(); i += kDigitsPerByte) {
    const int high = HexDigitValue(digits[i]);
    const int low = HexDigitValue(digits[i + 1]);
    if (high < 0 || low < 0) return EFI_INVALID_PARAMETER;
    bytes.push_back(static_cast<uint8_t>(high << kBitsPerDigit | low));
  }
  return bytes;
}

// Pads with zeros to a fixed width: 0x1f in four digits is "001f".
void AppendHex(String& out, uint64_t value, int digits) {
  constexpr StringView kHex = u"0123456789abcdef";
  for (int i = digits - 1; i >= 0; --i) out += kHex[value >> (i * kBitsPerDigit) & 0xF];
}

}  // namespace

Result<ConfigHeader> ConfigHeaderParse(StringView text) {
  const StringView whole = text;
  if (!TakeKey(text, kGuidKey)) return EFI_INVALID_PARAMETER;
  const auto guidBytes = TRY(HexBytes(Digits(text)));
  if (guidBytes.size() != sizeof(Guid)) return EFI_INVALID_PARAMETER;
  text.remove_prefix(Digits(text).size());

  if (!TakeKey(text, kNameKey)) return EFI_INVALID_PARAMETER;
  const StringView nameDigits = Digits(text);
  // Each UTF-16 unit takes four digits, highest first, so "0041" is 'A'. The GUID and the path are
  // instead written byte by byte in memory order.
  if (nameDigits.size() % kDigitsPerUnit != 0) return EFI_INVALID_PARAMETER;
  String name;
  for (size_t i = 0; i < nameDigits.size(); i += kDigitsPerUnit) {
    const auto unit = ConfigHexNumber(nameDigits.substr(i, kDigitsPerUnit));
    if (!unit) return EFI_INVALID_PARAMETER;
    name += static_cast<char16_t>(*unit);
  }
  text.remove_prefix(nameDigits.size());

  if (!TakeKey(text, kPathKey)) return EFI_INVALID_PARAMETER;
  auto path = TRY(HexBytes(Digits(text)));
  text.remove_prefix(Digits(text).size());

  // The GUID's size was checked above, so the read cannot fail. The length is what the parser
  // consumed.
  ConfigHeader header{*ReadAt<Guid>(guidBytes, 0), std::move(name), std::move(path), whole.size() - text.size()};
  return header;
}

String ConfigHeaderText(const Guid& guid, StringView name, Bytes path) {
  String out(kGuidKey);
  for (const uint8_t byte : BytesOf(guid)) AppendHex(out, byte, kDigitsPerByte);
  out += kNameKey;
  for (const char16_t unit : name) AppendHex(out, unit, kDigitsPerUnit);
  out += kPathKey;
  for (const uint8_t byte : path) AppendHex(out, byte, kDigitsPerByte);
  return out;
}

// Position 0 is listed without a look at the text, even an empty one, so callers must still parse
// what they find there.
std::vector<size_t> ConfigSectionStarts(StringView text) {
  std::vector<size_t> starts = {0};
  const String separator = u"&" + String(kGuidKey);
  for (size_t at = text.find(separator); at != StringView::npos; at = text.find(separator, at + 1)) {
    starts.push_back(at + 1);
  }
  return starts;
}

std::optional<uint64_t> ConfigHexNumber(StringView digits) {
  // Sixteen digits fill 64 bits exactly, so the shift below loses nothing.
  if (digits.empty() || digits.size() > kMaxNumberDigits) return std::nullopt;
  uint64_t value = 0;
  for (const char16_t digit : digits) {
    const int nibble = HexDigitValue(digit);
    if (nibble < 0) return std::nullopt;
    value = value << kBitsPerDigit | static_cast<uint64_t>(nibble);
  }
  return value;
}

StringView ConfigValueText(StringView text) { return Digits(text); }
