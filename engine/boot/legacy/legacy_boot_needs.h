// The boot options' and the launcher's needs with the legacy side filled in: LegacyDevOrder is rebuilt after each
// enumeration and legacy launches get their BBS priorities and the Legacy BIOS; everything else goes on to the needs
// that the engine already has.
#pragma once

#include "engine/boot/boot_launch.h"
#include "engine/boot/legacy/legacy_device_order.h"

template <typename Others>
class LegacyBootNeeds final : public BootOptionsNeeds, public BootLaunchNeeds {
 public:
  LegacyBootNeeds(Others& others, LegacyDeviceOrder& legacy) : others_(others), legacy_(legacy) {}

  Result<PoolBuffer> VarReadCachedOrStored(VariableIndex index) override {
    return others_.VarReadCachedOrStored(index);
  }
  void VarCacheReloadOne(VariableIndex index) override { others_.VarCacheReloadOne(index); }
  // A machine without a Legacy BIOS has no groups; the rebuild then leaves every variable as it is.
  void LegacyDevOrderRebuild() override { (void)legacy_.LegacyDevOrderRebuild(); }

  void ReportStatusCode(uint32_t type, uint32_t value) override { others_.ReportStatusCode(type, value); }
  void HddSecFinishAll() override { others_.HddSecFinishAll(); }
  void BootFailureBox(Status status) override { others_.BootFailureBox(status); }
  void LegacyBootFailureBox(Status status) override { others_.LegacyBootFailureBox(status); }
  void TextScreenForLaunch() override { others_.TextScreenForLaunch(); }
  void TextScreenAfterFailedStart() override { others_.TextScreenAfterFailedStart(); }
  void GopClearScreen() override { others_.GopClearScreen(); }
  void GopRestorePostResolution() override { others_.GopRestorePostResolution(); }
  void BootLogoMarkNotShown() override { others_.BootLogoMarkNotShown(); }
  void BootLogoTableRemove() override { others_.BootLogoTableRemove(); }
  void ConsoleToTextForLegacy() override { others_.ConsoleToTextForLegacy(); }

  Status LegacyBoot(Bytes bbsDevicePath) override { return legacy_.LegacyBoot(bbsDevicePath); }
  Status BbsPrioritiesForOrder(BootOption& option, std::span<const uint16_t> run) override {
    return legacy_.BbsPrioritiesForOrder(option, run);
  }
  Status BbsPrioritiesForDevice(BootOption& option, size_t device) override {
    return legacy_.BbsPrioritiesForDevice(option, device);
  }
  bool LegacyGroupBootable(const BootOption& option) override { return legacy_.LegacyGroupBootable(option); }

 private:
  Others& others_;
  LegacyDeviceOrder& legacy_;
};
