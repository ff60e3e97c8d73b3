// Fakes for the order-row tests: option records with no variables behind them, and a variable cache of plain
// byte vectors with a selectable legacy option, legacy options' devices by BBS index, each named by its index.
#pragma once

#include <map>
#include <vector>

#include "engine/boot/order/order_rows.h"

namespace order_test {

struct NoOptionNeeds final : BootOptionsNeeds {
  Result<PoolBuffer> VarReadCachedOrStored(VariableIndex) override { return EFI_NOT_FOUND; }
  void VarCacheReloadOne(VariableIndex) override {}
  void LegacyDevOrderRebuild() override {}
};

struct FakeOrderNeeds final : OrderRowsNeeds {
  PoolBuffer CachedVariable(VariableIndex index) const override {
    const auto found = cache.find(index);
    return found == cache.end() ? PoolBuffer{} : *PoolBuffer::CopyOf(found->second);
  }
  const BootOption* SelectedLegacyOption() const override { return selected; }
  std::vector<uint16_t> LegacyDeviceIndices(const BootOption& option) const override {
    const auto found = devices.find(option.number);
    return found == devices.end() ? std::vector<uint16_t>{} : found->second;
  }
  std::optional<String> LegacyDeviceName(uint16_t index) const override {
    return u"BBS device " + String(1, static_cast<char16_t>(u'0' + index % 10));
  }
  String LegacyDeviceDisabledText() const override { return u"Disabled in BBS Order"; }
  String LegacyDeviceUnknownText() const override { return u"Unknown"; }

  std::map<VariableIndex, std::vector<uint8_t>> cache;
  const BootOption* selected = nullptr;
  // The BBS indices of each legacy option's devices, by option number.
  std::map<uint16_t, std::vector<uint16_t>> devices;
};

// A BBS path node as the first node makes an option legacy.
inline std::vector<uint8_t> LegacyPath() { return {0x05, 0x01, 0x08, 0x00, 0, 0, 0, 0, 0x7F, 0xFF, 0x04, 0x00}; }

}  // namespace order_test
