// The legacy side of the boot options: a legacy (BBS) option stands for a group of legacy devices of one type.
// This unit keeps LegacyDevOrder in step with BootOrder after each enumeration, names each device of a group,
// reorders the groups when defaults are loaded, and writes the BBS priorities that the Legacy BIOS uses just before
// a legacy option is launched. Without a Legacy BIOS every operation returns at once.
#pragma once

#include <optional>
#include <vector>

#include "engine/boot/boot_options.h"
#include "engine/boot/legacy/legacy_dev_order.h"
#include "engine/engine_strings.h"
#include "protocols/legacy_bios.h"

// Signalled when a save or load-defaults changed BootOrder or LegacyDevOrder.
inline constexpr Guid kBootOrderChangedGuid = "1B6BC809-C986-4937-934F-1EA58622FE50"_guid;

struct BbsDeviceEntry {
  static constexpr size_t kNameLength = 50;

  uint16_t index;  // into the BBS table
  String name;     // at most kNameLength characters
};

class LegacyDeviceOrder {
 public:
  // The device texts come from `strings`, the engine's package; without one they are in English.
  explicit LegacyDeviceOrder(BootOptions& options, EngineStrings* strings = nullptr)
      : options_(options), strings_(strings) {}
  LegacyDeviceOrder(const LegacyDeviceOrder&) = delete;

  // Finds the Legacy BIOS once and keeps it; a failed look-up keeps nothing.
  Status LegacyBiosLocate();
  // After BootOrder was written: each legacy option of BootOrder takes its group, devices the user did not switch
  // off come back on, and legacy options without a group leave BootOrder.
  Status LegacyDevOrderRebuild();
  // From a LegacyDevOrder image (the defaults' copy), a new one whose groups follow BootOrder; `buffer` is kept as
  // it was when BootOrder names an option that does not exist or the image is malformed.
  Status LegacyDevOrderFollowBootOrder(std::vector<uint8_t>& buffer, Bytes source);
  // Before a launch of BootOrder entries: `run` is the entry being launched and those after it in the caller's run,
  // empty for a single launch of `option`.
  Status BbsPrioritiesForOrder(BootOption& option, std::span<const uint16_t> run);
  // Before the launch of one device of a legacy option.
  Status BbsPrioritiesForDevice(BootOption& option, size_t deviceIndex);
  // False for a legacy option whose group is malformed, empty or has its first device switched off.
  bool LegacyGroupBootable(const BootOption& option);
  Status LegacyBoot(Bytes bbsDevicePath);
  // The Legacy BIOS's boot with no device and no load options: its own choice, the last try of a user who may not
  // enter setup.
  Status LegacyBootAny();

  bool LegacyGroupMatches(const BootOption& option, uint32_t groupType, Handle handle) const;
  bool DisabledDevsContains(size_t bbsIndex);
  std::optional<String> LegacyDeviceName(Handle handle, uint16_t bbsIndex, Bytes hddInfo) const;

  // True when the Legacy BIOS is there and hands out its BBS table.
  bool BbsTableAvailable();
  // The device path of a BBS device's controller; empty for an index beyond the table or a device without one.
  OwnedDevicePath ControllerPath(uint16_t bbsIndex);
  // True when the controller of a BBS device sits on USB.
  bool IsUsbDevice(uint16_t bbsIndex);

  // Makes the n-th legacy option of the boot array (legacy options only, from 0) the selected one.
  void BbsSelectLegacyEntry(size_t n);
  // Makes the legacy option with this number the selected one and gives its device count; nothing, and no change,
  // when no legacy option has that number.
  std::optional<uint16_t> BbsSelectLegacyOption(uint16_t number);
  // The selected legacy option while it still exists.
  BootOption* SelectedLegacyOption();
  // The devices of a legacy option's group, in group order; empty for any other option.
  const std::vector<BbsDeviceEntry>& DevicesOf(uint16_t number) const;
  // The name that the last rebuild gave the BBS device with this index; nothing when no group holds it.
  std::optional<String> DeviceName(uint16_t bbsIndex) const;
  // What a row shows for a device that is switched off, and for a name or a kind that is not known.
  String DisabledDeviceText() const;
  String UnknownDeviceText() const;

 private:
  struct BbsInfo {
    Bytes hddInfo;
    BbsTable table;
  };

  Result<BbsInfo> ReadBbsInfo();
  void ResetPriorities(BbsTable& table);
  void PrioritizeGroup(BbsTable& table, Bytes order, const BootOption& option, uint16_t& counter);
  String DeviceNameOf(const BbsInfo& info, uint16_t index);

  BootOptions& options_;
  EngineStrings* strings_;
  LegacyBiosProtocol* bios_ = nullptr;
  struct OptionDevices {
    uint16_t number;
    std::vector<BbsDeviceEntry> devices;
  };
  std::vector<OptionDevices> devices_;
  // A number rather than a pointer: the boot array is rebuilt by each enumeration.
  std::optional<uint16_t> selected_;
};

// The BBS device type of a legacy option's first node; 0 when the path is too short to hold it.
uint16_t BbsDeviceTypeOf(const BootOption& option);
