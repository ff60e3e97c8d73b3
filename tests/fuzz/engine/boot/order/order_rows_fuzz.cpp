// Order rows over outside bytes: the input gives a legacy option's place and device count, a row, its new value,
// and a LegacyDevOrder and BootOrder as any operating system could have written them. Nothing reads past either
// variable, the legacy image keeps the variable's size, and a BootOrder that named each option once still does.
#include <algorithm>
#include <cstdlib>
#include <map>

#include "engine/boot/order/order_rows.h"
#include "tests/support/host_firmware.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

constexpr uint16_t kOptionCount = 4;

struct NoOptionNeeds final : BootOptionsNeeds {
  Result<PoolBuffer> VarReadCachedOrStored(VariableIndex) override { return EFI_NOT_FOUND; }
  void VarCacheReloadOne(VariableIndex) override {}
  void LegacyDevOrderRebuild() override {}
};

struct InputNeeds final : OrderRowsNeeds {
  PoolBuffer CachedVariable(VariableIndex index) const override {
    const auto found = cache.find(index);
    return found == cache.end() ? PoolBuffer{} : *PoolBuffer::CopyOf(found->second);
  }
  const BootOption* SelectedLegacyOption() const override { return selected; }
  std::optional<String> LegacyDeviceName(uint16_t) const override { return u"device"; }

  std::map<VariableIndex, std::vector<uint8_t>> cache;
  const BootOption* selected = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HostFirmware& firmware = *new HostFirmware;
  (void)firmware;
  ByteReader in(Bytes(data, size));
  const auto legacyOffset = in.U16();
  const auto deviceCount = in.U8();
  const auto row = in.U8();
  const auto value = in.U16();
  const auto split = in.U8();
  if (!legacyOffset || !deviceCount || !row || !value || !split) return 0;
  const Bytes rest = in.Rest();
  const Bytes legacyOrder = rest.first(std::min<size_t>(*split, rest.size()));

  NoOptionNeeds optionNeeds;
  BootOptions options(optionNeeds);
  // A permutation of the options, its rotation taken from the row.
  std::vector<uint16_t> bootOrder;
  for (uint16_t i = 0; i < kOptionCount; ++i) {
    options.bootOptions().push_back({.number = i, .attributes = load_option::kActive, .name = u"option"});
    bootOrder.push_back(static_cast<uint16_t>((i + *row) % kOptionCount));
  }
  BootOption& legacy = options.bootOptions()[kOptionCount - 1];
  legacy.devicePath = {0x05, 0x01, 0x08, 0x00, 0, 0, 0, 0, 0x7F, 0xFF, 0x04, 0x00};
  legacy.legacyOffset = *legacyOffset;
  legacy.deviceCount = *deviceCount;

  InputNeeds needs;
  needs.cache[engine_variable::kLegacyDevOrder].assign(legacyOrder.begin(), legacyOrder.end());
  needs.cache[engine_variable::kBootOrder].assign(BytesOfElements(bootOrder).begin(), BytesOfElements(bootOrder).end());
  needs.selected = &legacy;
  OrderRows rows(options, needs);

  const Result<PoolBuffer> legacyImage = rows.LegacyDevOrderApplyValue(legacyOrder, *row, BytesOf(*value));
  Check(legacyImage && legacyImage->size() == legacyOrder.size());

  const Result<PoolBuffer> bootImage =
      rows.BootOrderApplyValue(BytesOfElements(bootOrder), *row, BytesOf(static_cast<uint16_t>(*value % 8)));
  Check(bootImage && bootImage->size() == kOptionCount * sizeof(uint16_t));
  const std::vector<uint16_t> entries = ElementsOf<uint16_t>(*bootImage);
  for (uint16_t number = 0; number < kOptionCount; ++number)
    Check(std::count(entries.begin(), entries.end(), number) <= 1);

  for (size_t n = 0; n <= options.BootEntryCount(); ++n) {
    (void)rows.BootEntryDisabled(n, false);
    (void)rows.BootEntryDisabled(n, true);
    (void)rows.BootOptionName(n);
  }
  (void)rows.BootOptionLegacyName(legacy);
  return 0;
}
