// Where the legacy side serves the interfaces that other units declare: the BBS table that the default device order
// asks after, the legacy groups and the selected legacy option that saving, loading defaults and Form Browser 2
// work on, and the devices that the order rows and the boot menu name.
#pragma once

#include "engine/boot/legacy/legacy_device_order.h"
#include "engine/boot/order/order_needs.h"
#include "engine/save/commit_needs.h"
#include "engine/variables/legacy_devices.h"
#include "engine/variables/variable_cache.h"
#include "forms/browser/send_form_needs.h"

class LegacyDeviceLink final : public LegacyDevices {
 public:
  explicit LegacyDeviceLink(LegacyDeviceOrder& legacy) : legacy_(legacy) {}

  bool BbsTableAvailable() const override { return legacy_.BbsTableAvailable(); }
  bool IsUsbDevice(uint16_t bbsIndex) const override { return legacy_.IsUsbDevice(bbsIndex); }

 private:
  LegacyDeviceOrder& legacy_;
};

class LegacyGroupsLink final : public LegacyBootGroups, public LegacySelection {
 public:
  LegacyGroupsLink(BootOptions& options, LegacyDeviceOrder& legacy) : options_(options), legacy_(legacy) {}

  std::optional<LegacyOptionGroup> GroupOf(uint16_t number) override;
  bool IsLegacy(uint16_t number) override;
  void SetLegacyOffset(uint16_t number, uint64_t offset) override;
  std::vector<uint8_t> DevicePathOf(uint16_t bbsIndex) override;
  std::optional<uint16_t> SelectedNumber() override;
  std::optional<uint16_t> Select(uint16_t number) override { return legacy_.BbsSelectLegacyOption(number); }
  std::optional<std::vector<uint8_t>> FollowBootOrder(Bytes defaults) override;
  bool LegacySelectionRefresh() override { return legacy_.SelectedLegacyOption() != nullptr; }

 private:
  BootOptions& options_;
  LegacyDeviceOrder& legacy_;
};

// The order rows' view of the legacy side and of the variable cache's orders.
class LegacyOrderRowsNeeds final : public OrderRowsNeeds {
 public:
  LegacyOrderRowsNeeds(VariableCache& cache, LegacyDeviceOrder& legacy) : cache_(cache), legacy_(legacy) {}

  PoolBuffer CachedVariable(VariableIndex index) const override {
    Result<PoolBuffer> copy = cache_.VarCacheGetCopy(index);
    return copy ? std::move(*copy) : PoolBuffer{};
  }
  const BootOption* SelectedLegacyOption() const override { return legacy_.SelectedLegacyOption(); }
  std::vector<uint16_t> LegacyDeviceIndices(const BootOption& option) const override {
    std::vector<uint16_t> indices;
    for (const BbsDeviceEntry& device : legacy_.DevicesOf(option.number)) indices.push_back(device.index);
    return indices;
  }
  std::optional<String> LegacyDeviceName(uint16_t bbsIndex) const override { return legacy_.DeviceName(bbsIndex); }
  String LegacyDeviceDisabledText() const override { return legacy_.DisabledDeviceText(); }
  String LegacyDeviceUnknownText() const override { return legacy_.UnknownDeviceText(); }

 private:
  VariableCache& cache_;
  LegacyDeviceOrder& legacy_;
};
