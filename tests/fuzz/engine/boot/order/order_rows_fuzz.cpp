// Order rows over outside bytes: the input gives a legacy option's place and device count, a row, its new value,
// and a LegacyDevOrder and BootOrder as any operating system could have written them. Nothing reads past either
// variable, the legacy image keeps the variable's size, and a BootOrder that named each option once still does.
#include <algorithm>
#include <cstdlib>

#include "engine/boot/order/order_rows.h"
#include "tests/host/engine/boot/order/order_fixture.h"
#include "tests/support/host_firmware.h"

using namespace order_test;

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

constexpr uint16_t kOptionCount = 4;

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
  legacy.devicePath = LegacyPath();
  legacy.legacyOffset = *legacyOffset;
  legacy.deviceCount = *deviceCount;

  FakeOrderNeeds needs;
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
