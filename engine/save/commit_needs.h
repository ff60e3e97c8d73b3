// What saving, discarding and loading defaults need of units built elsewhere: the engine's boot and driver option
// records, the legacy device groups, the extension hooks, the no-submit check of the forms, and the message box.
#pragma once

#include <optional>
#include <vector>

#include "forms/setup_data.h"

enum class OptionKind { Boot, Driver };

inline constexpr uint32_t kLoadOptionActive = 0x1;
inline constexpr uint32_t kLoadOptionHidden = 0x8;

struct OptionRecord {
  uint16_t number;
  uint32_t attributes;
  bool legacy;
};

class BootOptionList {
 public:
  virtual ~BootOptionList() = default;
  // The options of a kind in array order.
  virtual std::vector<OptionRecord> Options(OptionKind kind) const = 0;
  virtual void SetAttributes(OptionKind kind, uint16_t number, uint32_t attributes) = 0;
  // The number that the cached order writes in place of a switched-off option.
  virtual uint16_t DisabledMarker(OptionKind kind) const = 0;
  // Takes an option out of the array, keeping it aside until `RestoreRemoved` or `ForgetRemoved`.
  virtual bool Remove(OptionKind kind, uint16_t number) = 0;
  // Puts every option taken out since the last save back into its array.
  virtual void RestoreRemoved() = 0;
  virtual void ForgetRemoved() = 0;
  // The entries of the flat boot list: one for each UEFI option, one for each device of a legacy option.
  virtual uint16_t BootEntryCount() const = 0;
};

// A legacy option's group in LegacyDevOrder and the devices it stands for.
struct LegacyOptionGroup {
  uint64_t legacyOffset;
  std::vector<uint16_t> devices;  // BBS table indices
};

class LegacyBootGroups {
 public:
  virtual ~LegacyBootGroups() = default;
  // Nothing for a number that names no boot option; a group without devices for a UEFI option.
  virtual std::optional<LegacyOptionGroup> GroupOf(uint16_t number) = 0;
  virtual bool IsLegacy(uint16_t number) = 0;
  virtual void SetLegacyOffset(uint16_t number, uint64_t offset) = 0;
  // The device path of a BBS device's controller; empty when unknown.
  virtual std::vector<uint8_t> DevicePathOf(uint16_t bbsIndex) = 0;
  // The number of the legacy option that the device-order rows show, while it still exists.
  virtual std::optional<uint16_t> SelectedNumber() = 0;
  // Selects the option again and returns its device count; nothing when it no longer exists.
  virtual std::optional<uint16_t> Select(uint16_t number) = 0;
  // A LegacyDevOrder image built from a default image, with its groups in the order of BootOrder.
  virtual std::optional<std::vector<uint8_t>> FollowBootOrder(Bytes defaults) = 0;
};

class CommitHooks {
 public:
  virtual ~CommitHooks() = default;
  virtual void ChangesSaved() = 0;
  virtual void ChangesDiscarded() = 0;
  virtual void DefaultsLoaded() = 0;
};

class CommitForms {
 public:
  virtual ~CommitForms() = default;
  // True when a no-submit-if holds; it has shown its message then.
  virtual bool FormCheckNoSubmit() = 0;
  // The post-manager's message box with an Ok to acknowledge; nothing when that protocol is absent.
  virtual void ShowMessage(StringView title, StringView message) = 0;
};
