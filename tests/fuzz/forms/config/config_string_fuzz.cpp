// Configuration strings from a driver: every reading stays inside the text, every block inside its store, and a
// value read back has the width that was asked for.
#include <cstdlib>
#include <cstring>

#include "engine/config_hex.h"
#include "forms/config/config_string.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte picks a store size; the rest is the text, two bytes a unit.
  const size_t storeSize = data[0];
  String copy((size - 1) / sizeof(char16_t), u'\0');
  std::memcpy(copy.data(), data + 1, copy.size() * sizeof(char16_t));
  const StringView text = copy;

  (void)config::ConfigRespParse(text, false);
  (void)config::ConfigRespParse(text, true);
  const StringView digits = config::LeadingHexDigits(text);
  Check(digits.size() <= text.size());
  std::vector<uint8_t> value(storeSize);
  config::ConfigHexToValue(digits, value);
  config::HexToPairsInto(digits, value);
  Check(config::ConfigHexToBuffer(digits).size() == (digits.size() + 1) / 2);

  const auto blocks = config::ValueBlocksParse(text, storeSize);
  if (!blocks) return 0;
  for (const config::ValueBlock& block : *blocks) {
    Check(block.width > 0 && block.offset + block.width <= storeSize);
    Check(block.value.size() == block.width);
    // What was read writes back as the same number.
    const auto again = config::ConfigHexToBuffer(BufferToHexStr(block.value, 2 * block.value.size()), block.width);
    Check(again == block.value);
  }
  return 0;
}
