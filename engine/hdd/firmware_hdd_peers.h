// The disk-security unit's needs in the firmware (the engine's strings, hooks, logo screen and variable cache), the
// hand-over's link to it, and its functions as the hook table names them.
#pragma once

#include <optional>

#include "engine/boot/legacy/legacy_device_order.h"
#include "engine/hdd/hdd_security.h"
#include "engine/post/post_needs.h"
#include "forms/screen/gop_screen.h"

class SetupEngine;

class EngineHddNeeds final : public HddSecurityNeeds {
 public:
  explicit EngineHddNeeds(SetupEngine& engine) : engine_(engine) {}

  StringId HiiStringAddEveryLanguage(StringView text) override;
  String Text(StringId id) override;
  void PromptKeysPrepare() override;
  void GraphicsSave() override;
  void GraphicsRestore() override;
  void MessageBox(StringId message) override;
  // The firmware offers no status-code service that the engine reaches yet; the log keeps the codes.
  void StatusCodeReport(uint32_t type, uint32_t value) override;
  size_t EngineVariableCount() override;
  std::optional<std::vector<uint8_t>> CachedState() override;
  Status CachedStateSet(Bytes state) override;
  uint16_t VarOffset(const Control& control) override;

 private:
  SetupEngine& engine_;
  std::optional<BltImage> saved_;
};

// What the hand-over asks of the disks; legacy boot goes on to what the engine has for it.
class HddPostLink final : public PostLegacyAndDisks {
 public:
  HddPostLink(HddSecurity& disks, LegacyDeviceOrder& legacy) : disks_(disks), legacy_(legacy) {}

  // EFI_NOT_FOUND without a Legacy BIOS.
  Status LegacyBootAny() override { return legacy_.LegacyBootAny(); }
  Status HddSecFinishAll() override { return disks_.HddSecFinishAll(); }

 private:
  HddSecurity& disks_;
  LegacyDeviceOrder& legacy_;
};

uint64_t HddSecNotifyRegister(SetupEngine& engine);
void SataSettingsPreservationOff(SetupEngine& engine);
