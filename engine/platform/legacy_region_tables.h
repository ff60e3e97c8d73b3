// Places the ACPI RSDP, the "IFE$" marker and the SMBIOS entry point in the legacy BIOS region before an EFI boot,
// where an OS that searches the region finds them; and, before a legacy boot with the CSM on, clears that RSDP copy
// again, so that the legacy OS finds only the tables that the legacy BIOS itself provides.
#pragma once

#include <optional>

#include "protocols/platform_security.h"

class SetupEngine;

class LegacyRegionTables {
 public:
  // EFI_NOT_FOUND without an RSDP or without the copy service; success, with nothing placed, once the region is
  // closed.
  Status TablesCopy();
  Status RsdpClear();

  // The RSDP copy placed by the last `TablesCopy`.
  const std::optional<LegacyRegionPlacement>& rsdpCopy() const { return rsdpCopy_; }

 private:
  std::optional<LegacyRegionPlacement> rsdpCopy_;
};

// The hook entries.
void LegacyRegionTablesCopy(SetupEngine& engine);
void LegacyRegionRsdpClear(SetupEngine& engine);
