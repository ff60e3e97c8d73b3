// The tables placed in the legacy region before an EFI boot, and the RSDP copy cleared before a legacy boot.
#include "engine/platform/legacy_region_tables.h"

#include <gtest/gtest.h>

#include "engine/platform/platform_setup.h"
#include "tests/support/host_firmware.h"
#include "tests/support/host_variables.h"
#include "uefi/host/fake_machine.h"

namespace {

constexpr Guid kAcpi20TableGuid = "8868E871-E4F1-11D3-BC22-0080C73C8881"_guid;
constexpr Guid kSmbiosTableGuid = "EB9D2D31-2D88-11D3-9A16-0090273FC14D"_guid;
constexpr PhysicalAddress kFirstPlace = 0xF0000;
// What the fake service sets aside for each copy.
constexpr uint64_t kPlaceLength = 48;

struct Copy {
  std::vector<uint8_t> data;
  uint32_t alignment;
};
std::vector<Copy> gCopies;
LegacyRegionPlacement gNextPlace;

Status EFIAPI CopyToRegion(const void* data, uint32_t alignment, size_t length, LegacyRegionPlacement* placed) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  gCopies.push_back({{bytes, bytes + length}, alignment});
  *placed = gNextPlace;
  gNextPlace.address += kPlaceLength;
  return EFI_SUCCESS;
}

class LegacyRegionTablesTest : public testing::Test {
 protected:
  LegacyRegionTablesTest() {
    gCopies.clear();
    gNextPlace = {kFirstPlace, kPlaceLength};
    for (size_t i = 0; i < rsdp_.size(); ++i) rsdp_[i] = uint8_t(i);
    smbios_.fill(0x5B);
    Handle handle = nullptr;
    EXPECT_EQ(firmware_.protocols().Install(&handle, &LegacyRegionCopyProtocol::kGuid, InterfaceType::Native, &region_),
              EFI_SUCCESS);
  }
  ~LegacyRegionTablesTest() override { HostMachine().Clear(); }

  void CsmState(uint8_t state) {
    std::vector<uint8_t> setup(kPlatformSetupSize);
    setup[platform_setup::kCsmState] = state;
    firmware_.variables().Seed(kPlatformSetupVariable.name, kPlatformSetupVariable.vendor, kVariableNvBootRuntime,
                               setup);
  }
  std::vector<uint8_t> Memory(PhysicalAddress address, size_t size) {
    std::vector<uint8_t> out(size);
    PhysicalRead(address, out);
    return out;
  }

  HostFirmware firmware_;
  LegacyRegionCopyProtocol region_{nullptr, CopyToRegion};
  std::array<uint8_t, 40> rsdp_{};
  std::array<uint8_t, 40> smbios_{};
  LegacyRegionTables tables_;
};

TEST_F(LegacyRegionTablesTest, PlacesTheRsdpTheMarkerAndTheSmbiosEntryPoint) {
  EXPECT_EQ(tables_.TablesCopy(), EFI_NOT_FOUND) << "no RSDP";
  ASSERT_EQ(firmware_.InstallConfigurationTable(&kAcpi20TableGuid, rsdp_.data()), EFI_SUCCESS);
  ASSERT_EQ(tables_.TablesCopy(), EFI_SUCCESS);
  ASSERT_EQ(gCopies.size(), 2u) << "no SMBIOS yet";
  EXPECT_EQ(gCopies[0].data, std::vector<uint8_t>(rsdp_.begin(), rsdp_.begin() + 36));
  EXPECT_EQ(gCopies[1].data, (std::vector<uint8_t>{'I', 'F', 'E', '$', 0}));
  ASSERT_TRUE(tables_.rsdpCopy());
  EXPECT_EQ(tables_.rsdpCopy()->address, kFirstPlace);

  gCopies.clear();
  ASSERT_EQ(firmware_.InstallConfigurationTable(&kSmbiosTableGuid, smbios_.data()), EFI_SUCCESS);
  ASSERT_EQ(tables_.TablesCopy(), EFI_SUCCESS);
  ASSERT_EQ(gCopies.size(), 3u);
  EXPECT_EQ(gCopies[2].data, std::vector<uint8_t>(31, 0x5B));
  for (const Copy& copy : gCopies) EXPECT_EQ(copy.alignment, 16u);

  // Once the region is closed nothing more goes in.
  gCopies.clear();
  firmware_.variables().Seed(u"Exitflag", LegacyRegionCopyProtocol::kGuid, kVariableBootAccess,
                             std::vector<uint8_t>{1});
  EXPECT_EQ(tables_.TablesCopy(), EFI_SUCCESS);
  EXPECT_TRUE(gCopies.empty());
}

TEST_F(LegacyRegionTablesTest, ClearsTheRsdpCopyOnlyWithTheCsmOnAndPutsTheRegistersBack) {
  FakeMachine& machine = HostMachine();
  machine.msrs[kMsrSyscfg] = 0x740000;
  for (uint32_t msr : kMsrMtrrFixedLegacyRegion) machine.msrs[msr] = 0x0505050505050505;
  PhysicalWrite(kFirstPlace, std::vector<uint8_t>(kPlaceLength + 1, 0xEE));
  EXPECT_EQ(tables_.RsdpClear(), EFI_NOT_FOUND) << "nothing placed";

  ASSERT_EQ(firmware_.InstallConfigurationTable(&kAcpi20TableGuid, rsdp_.data()), EFI_SUCCESS);
  ASSERT_EQ(tables_.TablesCopy(), EFI_SUCCESS);
  CsmState(platform_setup::kCsmDisabled);
  ASSERT_EQ(tables_.RsdpClear(), EFI_SUCCESS);
  EXPECT_EQ(Memory(kFirstPlace, kPlaceLength), std::vector<uint8_t>(kPlaceLength, 0xEE));

  CsmState(platform_setup::kCsmEnabled);
  ASSERT_EQ(tables_.RsdpClear(), EFI_SUCCESS);
  EXPECT_EQ(Memory(kFirstPlace, kPlaceLength), std::vector<uint8_t>(kPlaceLength, 0));
  EXPECT_EQ(Memory(kFirstPlace + kPlaceLength, 1), std::vector<uint8_t>{0xEE}) << "only what was set aside";
  EXPECT_EQ(machine.msrs[kMsrSyscfg], 0x740000u);
  for (uint32_t msr : kMsrMtrrFixedLegacyRegion) EXPECT_EQ(machine.msrs[msr], 0x0505050505050505u);
}

TEST_F(LegacyRegionTablesTest, ClearsNothingOutsideTheRegion) {
  ASSERT_EQ(firmware_.InstallConfigurationTable(&kAcpi20TableGuid, rsdp_.data()), EFI_SUCCESS);
  CsmState(platform_setup::kCsmEnabled);
  for (const LegacyRegionPlacement place :
       {LegacyRegionPlacement{0x9F000, 16}, {0xFFFF0, 0x20}, {0xF0000, ~uint64_t{0}}}) {
    gNextPlace = place;
    ASSERT_EQ(tables_.TablesCopy(), EFI_SUCCESS);
    EXPECT_EQ(tables_.RsdpClear(), EFI_INVALID_PARAMETER);
  }
}

}  // namespace
