// What the boot options and the launcher get from the engine until the units that they need have joined it: the
// stored orders in place of the variable cache, a log line in place of the boot-failure box, the console itself in
// place of the text screen, and no legacy boot. Each member says what it stands in for.
#pragma once

#include "engine/boot/boot_launch.h"

struct EngineNeeds;

class BootPlatformGaps final : public BootOptionsNeeds, public BootLaunchNeeds {
 public:
  explicit BootPlatformGaps(const EngineNeeds& needs) : needs_(needs) {}

  // BootOptionsNeeds: the cached copy when start-up has a cache, else the stored variable.
  Result<PoolBuffer> VarReadCachedOrStored(VariableIndex index) override;
  // The cache that start-up has cannot reload one entry; it is built again when setup starts.
  void VarCacheReloadOne(VariableIndex) override {}
  // The board has no Legacy BIOS, so there are no groups to rebuild.
  void LegacyDevOrderRebuild() override {}

  // BootLaunchNeeds.
  void ReportStatusCode(uint32_t, uint32_t) override {}
  void HddSecFinishAll() override {}
  void BootFailureBox(Status status) override;
  void LegacyBootFailureBox(Status status) override;
  void TextScreenForLaunch() override {}
  void TextScreenAfterFailedStart() override;
  void GopClearScreen() override {}
  void GopRestorePostResolution() override {}
  void BootLogoMarkNotShown() override {}
  void BootLogoTableRemove() override {}
  void ConsoleToTextForLegacy() override {}
  Status LegacyBoot(Bytes) override { return EFI_UNSUPPORTED; }
  Status BbsPrioritiesForOrder(BootOption&, std::span<const uint16_t>) override { return EFI_SUCCESS; }
  Status BbsPrioritiesForDevice(BootOption&, size_t) override { return EFI_UNSUPPORTED; }
  bool LegacyGroupBootable(const BootOption&) override { return false; }

 private:
  const EngineNeeds& needs_;
};
