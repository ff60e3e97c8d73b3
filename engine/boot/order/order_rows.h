// The boot-order, driver-order and legacy device-order rows of setup: the rule that turns the value chosen in one
// row into the new image of the whole order variable, and the name and switched-off state of each entry of the flat
// boot list (one entry per UEFI option, one per device of a legacy option) that the boot menu offers.
#pragma once

#include <deque>
#include <span>

#include "engine/boot/order/order_needs.h"

// Puts `chosen` into position `position` of `entries`, `marker` standing for a switched-off row: a row switched off
// leaves the order and the rest closes up; a switched-off row that gets an option takes it from where it stood; any
// other row swaps with the position that held the chosen option.
void OrderPositionApply(std::span<uint16_t> entries, size_t position, uint16_t chosen, uint16_t marker);

class OrderRows final : public OrderOptions {
 public:
  OrderRows(BootOptions& options, OrderRowsNeeds& needs) : options_(options), needs_(needs) {}
  OrderRows(const OrderRows&) = delete;

  size_t OptionCount(OrderKind kind) const override { return options_.OptionCount(kind); }
  bool OptionSwitchedOff(OrderKind kind, uint16_t number) const override {
    return options_.OptionSwitchedOff(kind, number);
  }
  uint16_t OrderDisabledMarker(OrderKind kind) const override { return options_.OrderDisabledMarker(kind); }
  Result<PoolBuffer> BootOrderApplyValue(Bytes cached, uint32_t offset, Bytes value) override;
  Result<PoolBuffer> DriverOrderApplyValue(Bytes cached, uint32_t offset, Bytes value) override;
  // A value outside the selected group's rows, or with no group selected, leaves the image as it was.
  Result<PoolBuffer> LegacyDevOrderApplyValue(Bytes cached, uint32_t offset, Bytes value) override;

  // Null beyond the last entry.
  const String* BootOptionName(size_t n) const;
  // The first device of a legacy option's group; "Disabled in BBS Order" when that row is switched off; the option's
  // own name when the group has no devices; null when the group does not lie inside LegacyDevOrder.
  const String* BootOptionLegacyName(const BootOption& option) const;
  // With `fromCache` the rows being edited count, otherwise the stored states; false beyond the last entry.
  bool BootEntryDisabled(size_t n, bool fromCache) const;

 private:
  struct Entry {
    const BootOption* option = nullptr;
    size_t device = 0;
  };

  Result<PoolBuffer> OrderApply(OrderKind kind, Bytes cached, uint32_t offset, Bytes value);
  Entry EntryAt(size_t n) const;
  // The device indices of a legacy option's group inside `order`; nothing when the group lies outside it.
  static std::optional<Bytes> GroupDevices(const BootOption& option, Bytes order);
  bool UefiOptionDisabled(const BootOption& option, bool fromCache) const;

  BootOptions& options_;
  OrderRowsNeeds& needs_;
  // Names built on request (a legacy device's), kept where they stay put so that a caller can hold the pointer.
  mutable std::deque<String> deviceNames_;
};
