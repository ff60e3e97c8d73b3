// What the order rows and the boot menu need of units that live elsewhere: the cached order variables, the legacy
// option whose device group the setup page has selected, and the boot menu's surroundings at POST.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/boot/boot_options.h"
#include "forms/setup_data.h"
#include "protocols/post_manager.h"
#include "uefi/pool.h"

class OrderRowsNeeds {
 public:
  // A copy of the variable cache's value of an engine variable; empty when there is none.
  virtual PoolBuffer CachedVariable(VariableIndex index) const = 0;
  // The legacy option whose group the device-order rows edit; null when no legacy group is selected.
  virtual const BootOption* SelectedLegacyOption() const = 0;
  // The BBS indices of a legacy option's devices, in the order of its group when it was last rebuilt.
  virtual std::vector<uint16_t> LegacyDeviceIndices(const BootOption& option) const = 0;
  // The name of the BBS device with this index; nothing when the legacy side does not know it.
  virtual std::optional<String> LegacyDeviceName(uint16_t bbsIndex) const = 0;
  // What a row shows for a switched-off device, and for a device without a name, in the platform language.
  virtual String LegacyDeviceDisabledText() const = 0;
  virtual String LegacyDeviceUnknownText() const = 0;

 protected:
  ~OrderRowsNeeds() = default;
};

class BootMenuNeeds {
 public:
  // The setup-enter signal and the before-setup hooks, at most once per boot; EFI_ACCESS_DENIED when the access
  // level granted, before or after their password prompt, may not use the menu.
  virtual Status GuiSetupEnterNotify() = 0;
  // Rebuilds the variable cache from storage, the standard defaults filling what is missing.
  virtual Status VarCacheRebuild() = 0;
  virtual void TextScreenSizeSet(size_t rows, size_t columns) = 0;
  // True when the menu's "Enter Setup" item was chosen.
  virtual bool EnterSetupFlag() const = 0;
  virtual void SetEnterSetupFlag(bool set) = 0;
  virtual Status BootLaunchEntry(size_t n) = 0;

  // An entry's name as a new string of the engine's package in every language; 0xFFFF when it could not be added.
  virtual StringId EntryNameString(StringView name) = 0;
  // The post manager's popup list over the engine's package: success with the chosen item's index when it was
  // confirmed, an error when it was cancelled or could not be shown.
  virtual Status PopupSelect(StringId title, StringId help, std::span<ControlPopupItem> items, uint16_t& chosen) = 0;
  // The boot-menu hot-key hook, whose default boots the menu's choice.
  virtual void BootMenuHotKey() = 0;

 protected:
  ~BootMenuNeeds() = default;
};
