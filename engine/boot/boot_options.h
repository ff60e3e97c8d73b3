// The engine's picture of the firmware's boot and driver options: one record for every Boot#### and Driver####
// variable and one for every valid Key####, built once per POST hand-over, and the rewrite of BootOrder and
// DriverOrder so that they name exactly the options that exist. The launcher, the order questions, the boot menu
// and the legacy side all read these records.
#pragma once

#include <optional>
#include <vector>

#include "engine/boot/load_option.h"
#include "engine/variables/order_options.h"
#include "forms/setup_data.h"
#include "uefi/device_path.h"
#include "uefi/variable.h"

inline constexpr Guid kBootFlowVariableGuid = "EF152FB4-7B2F-427D-BDB4-7E0A05826E64"_guid;
// The boot-flow value that boots the first BootOrder entry alone, through the platform's fast path.
inline constexpr uint32_t kBootFlowFastBoot = 7;

inline constexpr Variable kBootOrderVariable{u"BootOrder", kGlobalVariableGuid};
inline constexpr Variable kDriverOrderVariable{u"DriverOrder", kGlobalVariableGuid};
inline constexpr Variable kBootOptionSupportVariable{u"BootOptionSupport", kGlobalVariableGuid};
inline constexpr Variable kBootFlowVariable{u"BootFlow", kBootFlowVariableGuid};
inline constexpr Variable kBootManagerVariable{u"BootManager", "B4909CF3-7B93-4751-9BD8-5BA8220B9BB2"_guid};
inline constexpr Variable kDriverManagerVariable{u"DriverManager", "C0B4FB05-15E5-4588-9FE9-B3D39C067715"_guid};
inline constexpr Variable kBootNowCountVariable{u"BootNowCount", "052E6EB0-F240-42C5-8309-45874545C6B4"_guid};

inline constexpr uint32_t kBootOptionSupportKey = 0x1;

struct BootOption {
  uint16_t number = 0;
  uint32_t attributes = 0;
  String name;
  std::vector<uint8_t> devicePath;  // the FilePathList as stored; it may hold several instances
  std::vector<uint8_t> optionalData;
  // Legacy options only, filled by the legacy side: where the option's group lies in LegacyDevOrder and how many
  // devices it has.
  uint64_t legacyOffset = 0;
  uint16_t deviceCount = 0;

  bool active() const { return attributes & load_option::kActive; }
  bool hidden() const { return attributes & load_option::kHidden; }
  bool legacy() const;
};

struct KeyOption {
  uint16_t scanCode = 0;
  uint16_t unicodeChar = 0;
  uint32_t shiftState = 0;
  uint16_t optionNumber = 0;
  uint32_t optionCrc = 0;
};

// True for a path whose first node is a BIOS Boot Specification node.
bool DevicePathIsLegacy(Bytes devicePath);

// " (%dMB) " for a path that leads to a disk on ATAPI, USB, SATA, NVM Express or a BBS hard disk, from the size of
// the whole disk; nothing when the disk cannot be found or has no medium.
std::optional<String> BlockDeviceSizeText(Bytes devicePath);

// What the option records need of the variable cache and of the legacy side, which are built elsewhere.
class BootOptionsNeeds {
 public:
  // The cached value of an engine variable when there is a cache, else the stored one.
  virtual Result<PoolBuffer> VarReadCachedOrStored(VariableIndex index) = 0;
  virtual void VarCacheReloadOne(VariableIndex index) = 0;
  // Rebuilds LegacyDevOrder from the legacy options and drops legacy options without a group from BootOrder.
  virtual void LegacyDevOrderRebuild() = 0;

 protected:
  ~BootOptionsNeeds() = default;
};

class BootOptions {
 public:
  explicit BootOptions(BootOptionsNeeds& needs) : needs_(needs) {}
  BootOptions(const BootOptions&) = delete;

  // Rebuilds both option lists, both markers and the key options, then (unless the boot flow asks for the single
  // fast-boot option) rewrites BootOrder and DriverOrder. Fails only when no Unicode Collation protocol is found.
  Status BootOptionsEnumerate();
  // Announces key options in BootOptionSupport and rebuilds the key options alone.
  void BootKeyOptionsLoad();

  BootOption* BootOptionFind(uint16_t number);
  BootOption* DriverOptionFind(uint16_t number);
  // One entry for each UEFI boot option and one for each device of a legacy option, active or not.
  uint16_t BootEntryCount() const;

  std::vector<BootOption>& bootOptions() { return boot_; }
  std::vector<BootOption>& driverOptions() { return driver_; }
  const std::vector<KeyOption>& keyOptions() const { return keys_; }

  size_t OptionCount(OrderKind kind) const { return Options(kind).size(); }
  // True for a boot option that exists and is not hidden: the boot lists of the pages show it.
  bool BootOptionListed(uint16_t number) const;
  // True for an option that exists and is neither active nor hidden.
  bool OptionSwitchedOff(OrderKind kind, uint16_t number) const;
  uint16_t OrderDisabledMarker(OrderKind kind) const { return kind == OrderKind::Boot ? bootMarker_ : driverMarker_; }

 private:
  struct Collation;

  const std::vector<BootOption>& Options(OrderKind kind) const { return kind == OrderKind::Boot ? boot_ : driver_; }
  std::optional<String> FirstBootOrderName();
  void AddOption(std::vector<BootOption>& options, const VariableName& name, size_t prefixLength, bool withSize);
  void AddKeyOption(const VariableName& name);
  void WalkVariableNames(const Collation* collation);
  void BootOrderRebuild();
  void DriverOrderRebuild();

  BootOptionsNeeds& needs_;
  std::vector<BootOption> boot_;
  std::vector<BootOption> driver_;
  std::vector<KeyOption> keys_;
  uint16_t bootMarker_ = 0xFFFF;
  uint16_t driverMarker_ = 0xFFFF;
};

// What the variable cache asks of the options: their states and markers from the records, and the new image of an
// order variable after one of its rows changed from `rows`, which holds that rule.
class BootOrderOptions final : public OrderOptions {
 public:
  BootOrderOptions(const BootOptions& options, OrderOptions& rows) : options_(options), rows_(rows) {}

  size_t OptionCount(OrderKind kind) const override { return options_.OptionCount(kind); }
  bool OptionSwitchedOff(OrderKind kind, uint16_t number) const override {
    return options_.OptionSwitchedOff(kind, number);
  }
  uint16_t OrderDisabledMarker(OrderKind kind) const override { return options_.OrderDisabledMarker(kind); }
  Result<PoolBuffer> BootOrderApplyValue(Bytes cached, uint32_t offset, Bytes value) override {
    return rows_.BootOrderApplyValue(cached, offset, value);
  }
  Result<PoolBuffer> DriverOrderApplyValue(Bytes cached, uint32_t offset, Bytes value) override {
    return rows_.DriverOrderApplyValue(cached, offset, value);
  }
  Result<PoolBuffer> LegacyDevOrderApplyValue(Bytes cached, uint32_t offset, Bytes value) override {
    return rows_.LegacyDevOrderApplyValue(cached, offset, value);
  }

 private:
  const BootOptions& options_;
  OrderOptions& rows_;
};

// The highest number not above 0xFFFF that no option uses: it stands for switched-off entries in the cached orders.
uint16_t OrderMarkerFor(const std::vector<BootOption>& options);

// The new order: the stored order's active options that exist, in its order; then the other active options; then
// the inactive ones, each in array order. Every option is named once.
std::vector<uint16_t> OrderRebuilt(const std::vector<uint16_t>& stored, const std::vector<BootOption>& options);
