#include "engine/platform/legacy_region_tables.h"

#include <vector>

#include "engine/platform/platform_setup.h"
#include "engine/setup_engine.h"
#include "uefi/handles.h"
#include "uefi/hardware.h"
#include "uefi/system_table.h"
#include "uefi/variable.h"

namespace {

constexpr Guid kSmbiosTableGuid = "EB9D2D31-2D88-11D3-9A16-0090273FC14D"_guid;
constexpr Variable kExitFlag{u"Exitflag", LegacyRegionCopyProtocol::kGuid};

// What is placed, each on a 16-byte boundary as a legacy OS searches for it.
constexpr uint32_t kTableAlignment = 16;
// The ACPI 2.0 RSDP with its extended fields.
constexpr size_t kRsdpSize = 36;
// The marker that tells a legacy OS loader that the firmware is EFI underneath, with its terminating zero.
constexpr std::array<uint8_t, 5> kEfiMarker = {'I', 'F', 'E', '$', 0};
constexpr size_t kSmbiosEntryPointSize = 31;

// Lets the fixed-range MTRRs send the legacy region's reads and writes to memory for the length of a scope, and
// puts everything back afterwards. The system configuration register is raised only while the MTRRs are touched.
class LegacyRegionWritable {
 public:
  LegacyRegionWritable() {
    WithFixedRangeAccess([this] {
      for (size_t i = 0; i < kMsrMtrrFixedLegacyRegion.size(); ++i) {
        saved_[i] = MsrRead(kMsrMtrrFixedLegacyRegion[i]);
        MsrWrite(kMsrMtrrFixedLegacyRegion[i], kMtrrFixedWritableMemory);
      }
    });
  }
  LegacyRegionWritable(const LegacyRegionWritable&) = delete;
  ~LegacyRegionWritable() {
    WithFixedRangeAccess([this] {
      for (size_t i = 0; i < kMsrMtrrFixedLegacyRegion.size(); ++i) MsrWrite(kMsrMtrrFixedLegacyRegion[i], saved_[i]);
    });
  }

 private:
  template <typename Work>
  static void WithFixedRangeAccess(Work work) {
    const uint64_t syscfg = MsrRead(kMsrSyscfg);
    MsrWrite(kMsrSyscfg, syscfg | kSyscfgMtrrFixDramEnable | kSyscfgMtrrFixDramModify);
    work();
    MsrWrite(kMsrSyscfg, syscfg);
  }

  std::array<uint64_t, kMsrMtrrFixedLegacyRegion.size()> saved_{};
};

}  // namespace

Status LegacyRegionTables::TablesCopy() {
  const void* rsdp = RsdpFind();
  if (!rsdp) return EFI_NOT_FOUND;
  auto* region = LocateProtocol<LegacyRegionCopyProtocol>();
  if (!region) return EFI_NOT_FOUND;
  if (kExitFlag.ReadAs<uint8_t>()) return EFI_SUCCESS;

  LegacyRegionPlacement placed{};
  if (Succeeded(region->CopyToRegion(rsdp, kTableAlignment, kRsdpSize, &placed))) rsdpCopy_ = placed;
  LegacyRegionPlacement ignored{};
  (void)region->CopyToRegion(kEfiMarker.data(), kTableAlignment, kEfiMarker.size(), &ignored);
  if (const void* smbios = ConfigurationTableFind(kSmbiosTableGuid)) {
    (void)region->CopyToRegion(smbios, kTableAlignment, kSmbiosEntryPointSize, &ignored);
  }
  return EFI_SUCCESS;
}

Status LegacyRegionTables::RsdpClear() {
  if (!rsdpCopy_) return EFI_NOT_FOUND;
  // Whatever the service said, only the region itself is cleared.
  const LegacyRegionPlacement copy = *rsdpCopy_;
  if (copy.address < kLegacyRegionStart || copy.address > kLegacyRegionEnd ||
      copy.length > kLegacyRegionEnd - copy.address) {
    return EFI_INVALID_PARAMETER;
  }
  std::array<uint8_t, kPlatformSetupSize> setup{};
  if (!kPlatformSetupVariable.ReadInto(setup) || setup[platform_setup::kCsmState] != platform_setup::kCsmEnabled) {
    return EFI_SUCCESS;
  }
  const LegacyRegionWritable writable;
  const std::vector<uint8_t> zeros(copy.length);
  PhysicalWrite(copy.address, zeros);
  return EFI_SUCCESS;
}

void LegacyRegionTablesCopy(SetupEngine& engine) { (void)engine.platformHooks().legacyRegion.TablesCopy(); }

void LegacyRegionRsdpClear(SetupEngine& engine) { (void)engine.platformHooks().legacyRegion.RsdpClear(); }
