// A legacy boot that came back tries the rest of its group: one more legacy boot for each further device.
#include <gtest/gtest.h>

#include "engine/boot/boot_launch.h"
#include "engine/services/service_hooks.h"
#include "protocols/legacy_bios.h"
#include "tests/host/engine/platform/bare_engine.h"
#include "tests/support/host_firmware.h"
#include "tests/support/host_variables.h"

namespace {

// A BBS node for a hard disk, then the end node.
const std::vector<uint8_t> kBbsPath = {0x05, 0x01, 0x0A, 0x00, 0x02, 0x00, 0x00, 0x00, 'H', 0, 0x7F, 0xFF, 0x04, 0x00};
const std::vector<uint8_t> kFilePath = {0x04, 0x04, 0x06, 0x00, 'a', 0, 0x7F, 0xFF, 0x04, 0x00};

std::vector<std::vector<uint8_t>> gBoots;
Status gBbsInfoStatus = EFI_SUCCESS;
uint8_t gBbsTable[bbs::kRecordSize];

Status EFIAPI LegacyBoot(LegacyBiosProtocol*, const DevicePath* path, uint32_t optionsSize, void* options) {
  EXPECT_EQ(optionsSize, 0u);
  EXPECT_EQ(options, nullptr);
  const auto* bytes = reinterpret_cast<const uint8_t*>(path);
  gBoots.emplace_back(bytes, bytes + kBbsPath.size());
  return EFI_DEVICE_ERROR;
}

Status EFIAPI GetBbsInfo(LegacyBiosProtocol*, uint16_t* hddCount, uint8_t** hddInfo, uint16_t* bbsCount,
                         uint8_t** bbsTable) {
  *hddCount = 0;
  *hddInfo = nullptr;
  *bbsCount = 1;
  *bbsTable = gBbsTable;
  return gBbsInfoStatus;
}

class LegacyBootReturnTest : public testing::Test {
 protected:
  LegacyBootReturnTest() {
    gBoots.clear();
    gBbsInfoStatus = EFI_SUCCESS;
    bios_.legacyBoot = LegacyBoot;
    bios_.getBbsInfo = GetBbsInfo;
    engine_.bootOptions().bootOptions() = {
        BootOption{.number = 1, .devicePath = kBbsPath, .deviceCount = 3},
        BootOption{.number = 2, .devicePath = kBbsPath, .deviceCount = 1},
        BootOption{.number = 3, .devicePath = kFilePath, .deviceCount = 3},
    };
  }

  void InstallBios() {
    Handle handle = nullptr;
    ASSERT_EQ(firmware_.protocols().Install(&handle, &LegacyBiosProtocol::kGuid, InterfaceType::Native, &bios_),
              EFI_SUCCESS);
  }
  void Current(uint16_t number) {
    firmware_.variables().Seed(kBootCurrentVariable.name, kBootCurrentVariable.vendor, kVariableBootRuntime,
                               BytesOf(number));
  }

  HostFirmware firmware_;
  BareEngine bare_{firmware_};
  SetupEngine& engine_ = bare_.engine;
  LegacyBiosProtocol bios_{};
};

TEST_F(LegacyBootReturnTest, TriesTheOtherDevicesOfTheGroup) {
  Current(1);
  LegacyBootReturnCheck(engine_);
  EXPECT_TRUE(gBoots.empty()) << "no Legacy BIOS";

  InstallBios();
  LegacyBootReturnCheck(engine_);
  EXPECT_EQ(gBoots, (std::vector<std::vector<uint8_t>>{kBbsPath, kBbsPath}));
}

TEST_F(LegacyBootReturnTest, LeavesEverythingElseAlone) {
  InstallBios();
  LegacyBootReturnCheck(engine_);  // no BootCurrent
  for (uint16_t number : {2, 3, 4}) {
    Current(number);
    LegacyBootReturnCheck(engine_);
  }
  Current(1);
  gBbsInfoStatus = EFI_NOT_FOUND;
  LegacyBootReturnCheck(engine_);
  EXPECT_TRUE(gBoots.empty());
}

}  // namespace
