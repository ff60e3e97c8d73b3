#include "forms/config/config_string.h"

#include "engine/config_hex.h"
#include "uefi/bytes.h"
#include "uefi/text.h"

namespace config {
namespace {

constexpr char16_t kLowerDigits[] = u"0123456789abcdef";
constexpr unsigned kNibbleBits = 4;
constexpr unsigned kNibbleMask = 0xF;
constexpr size_t kDigitsPerByte = 2;

String LowerHexNumber(uint64_t value) {
  String digits;
  do digits.insert(digits.begin(), kLowerDigits[value & kNibbleMask]);
  while ((value >>= kNibbleBits) != 0);
  return digits;
}

// A number of hex digits that must fit 64 bits.
std::optional<uint64_t> HexNumber(StringView digits) {
  constexpr size_t kMaxDigits = 16;
  if (digits.empty() || digits.size() > kMaxDigits) return std::nullopt;
  uint64_t value = 0;
  for (char16_t digit : digits) value = value << kNibbleBits | static_cast<uint64_t>(HexDigitValue(digit));
  return value;
}

// Takes "KEY" and the hex digits after it from the front of `text`.
std::optional<StringView> TakeField(StringView& text, StringView key) {
  if (!text.starts_with(key)) return std::nullopt;
  text.remove_prefix(key.size());
  const StringView digits = LeadingHexDigits(text);
  text.remove_prefix(digits.size());
  return digits;
}

}  // namespace

String HeaderText(const Guid& guid, StringView name, Bytes devicePath) {
  return String(kGuidKey) + BufferToConfigHex(BytesOf(guid)) + String(kNameKey) + StrToConfigHex(name) +
         String(kPathKey) + BufferToConfigHex(devicePath);
}

void ConfigOffsetWidthAppend(String& text, uint64_t offset, uint64_t width) {
  text += kOffsetKey;
  text += LowerHexNumber(offset);
  text += kWidthKey;
  text += LowerHexNumber(width);
}

Status ConfigRespParse(StringView response, bool nameValue) {
  if (!response.starts_with(kGuidKey)) return EFI_NOT_FOUND;
  std::vector<StringView> keys = {kNameKey, kPathKey};
  if (!nameValue) keys.insert(keys.end(), {kOffsetKey, kWidthKey, kValueKey});
  size_t position = kGuidKey.size();
  for (StringView key : keys) {
    position = response.find(key, position);
    if (position == StringView::npos) return EFI_NOT_FOUND;
    position += key.size();
  }
  return EFI_SUCCESS;
}

StringView LeadingHexDigits(StringView text) {
  size_t count = 0;
  while (count < text.size() && HexDigitValue(text[count]) >= 0) ++count;
  return text.substr(0, count);
}

void HexToNumberInto(StringView digits, MutableBytes out) {
  std::fill(out.begin(), out.end(), 0);
  for (size_t i = 0; i < digits.size(); ++i) {
    const size_t fromEnd = digits.size() - 1 - i;
    if (fromEnd / kDigitsPerByte >= out.size()) continue;
    const auto nibble = static_cast<uint8_t>(HexDigitValue(digits[i]) & kNibbleMask);
    out[fromEnd / kDigitsPerByte] |= static_cast<uint8_t>(fromEnd % kDigitsPerByte ? nibble << kNibbleBits : nibble);
  }
}

void HexToPairsInto(StringView digits, MutableBytes out) {
  std::fill(out.begin(), out.end(), 0);
  for (size_t i = 0; i < digits.size() && i / kDigitsPerByte < out.size(); ++i) {
    const auto nibble = static_cast<uint8_t>(HexDigitValue(digits[i]) & kNibbleMask);
    const bool high = i % kDigitsPerByte == 0 && i + 1 < digits.size();
    out[i / kDigitsPerByte] |= static_cast<uint8_t>(high ? nibble << kNibbleBits : nibble);
  }
}

void ConfigHexToValue(StringView digits, MutableBytes out) {
  if (out.size() <= kNumberValueLimit) {
    HexToNumberInto(digits, out);
  } else {
    HexToPairsInto(digits, out);
  }
}

std::vector<uint8_t> ConfigHexToBuffer(StringView digits, size_t minimumSize) {
  std::vector<uint8_t> bytes(std::max((digits.size() + 1) / kDigitsPerByte, minimumSize));
  HexToNumberInto(digits, bytes);
  return bytes;
}

Result<std::vector<ValueBlock>> ValueBlocksParse(StringView body, size_t storeSize) {
  std::vector<ValueBlock> blocks;
  if (body.starts_with(u'&')) body.remove_prefix(1);
  if (body.empty()) return blocks;
  // Every block but the first starts with its '&'.
  String text = u"&" + String(body);
  StringView rest = text;
  while (!rest.empty()) {
    const auto offsetDigits = TakeField(rest, kOffsetKey);
    const auto widthDigits = offsetDigits ? TakeField(rest, kWidthKey) : std::nullopt;
    const auto valueDigits = widthDigits ? TakeField(rest, kValueKey) : std::nullopt;
    if (!valueDigits) return EFI_INVALID_PARAMETER;
    const auto offset = HexNumber(*offsetDigits);
    const auto width = HexNumber(*widthDigits);
    if (!offset || !width || *width == 0 || *offset > storeSize || *width > storeSize - *offset) {
      return EFI_INVALID_PARAMETER;
    }
    if ((valueDigits->size() + 1) / kDigitsPerByte > *width) return EFI_INVALID_PARAMETER;
    blocks.push_back({*offset, *width, ConfigHexToBuffer(*valueDigits, *width)});
  }
  return blocks;
}

}  // namespace config
