#include "engine/boot/load_option.h"

#include "uefi/text.h"

namespace {
constexpr size_t kNumberDigits = 4;
constexpr unsigned kHexDigitBits = 4;
}  // namespace

Result<LoadOptionFields> LoadOptionParse(Bytes variable) {
  ByteReader in(variable);
  LoadOptionFields fields{};
  fields.attributes = TRY(in.U32());
  const uint16_t pathLength = TRY(in.U16());
  fields.description = TRY(in.Utf16String());
  fields.filePathList = TRY(in.Bytes(pathLength));
  fields.optionalData = in.Rest();
  return fields;
}

Result<KeyOptionFields> KeyOptionParse(Bytes variable) {
  using namespace key_option;
  ByteReader in(variable);
  const uint32_t keyData = TRY(in.U32());
  KeyOptionFields fields{};
  fields.optionCrc = TRY(in.U32());
  fields.optionNumber = TRY(in.U16());
  fields.shiftState = kShiftStateValid;
  for (const ModifierBit& modifier : kModifiers) {
    if (keyData & (uint32_t{1} << modifier.keyDataBit)) fields.shiftState |= modifier.shiftState;
  }
  const uint32_t keyCount = (keyData >> kKeyCountShift) & kKeyCountMask;
  for (uint32_t key = 0; key < keyCount; ++key) {
    fields.scanCode |= TRY(in.U16());
    fields.unicodeChar |= TRY(in.U16());
  }
  return fields;
}

std::vector<uint16_t> OrderEntries(Bytes variable) { return ElementsOf<uint16_t>(variable); }

std::optional<uint16_t> OptionNumberOf(StringView name, size_t prefixLength) {
  if (name.size() != prefixLength + kNumberDigits) return std::nullopt;
  uint16_t number = 0;
  for (char16_t digit : name.substr(prefixLength)) {
    const int value = HexDigitValue(digit);
    if (value < 0) return std::nullopt;
    number = static_cast<uint16_t>(number << kHexDigitBits | value);
  }
  return number;
}
