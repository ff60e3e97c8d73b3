// What the boot options and the launcher get from the engine: the variable cache's orders, and until the units that
// they need have joined it, a log line in place of the boot-failure box, the console itself in place of the text
// screen, and no legacy boot. Each member says what it stands in for.
#pragma once

#include "engine/boot/boot_launch.h"
#include "engine/variables/variable_cache.h"

class BootPlatformGaps final : public BootOptionsNeeds, public BootLaunchNeeds {
 public:
  // The cache is only bound here: it is made after the options, whose states it reads.
  explicit BootPlatformGaps(VariableCache& cache) : cache_(cache) {}

  Result<PoolBuffer> VarReadCachedOrStored(VariableIndex index) override { return cache_.VarReadCachedOrStored(index); }
  void VarCacheReloadOne(VariableIndex index) override { cache_.VarCacheReloadOne(index); }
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
  VariableCache& cache_;
};
