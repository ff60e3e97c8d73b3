#include "engine/hdd/sata_settings.h"

#include <gtest/gtest.h>

#include "board/storage/lockable_disk.h"
#include "tests/support/host_firmware.h"
#include "uefi/disk_info.h"

namespace {

using namespace ata_identify;

TEST(SataSettings, OnlyASataDiskWithSecurityEnabledAndUnlockedIsAsked) {
  struct Case {
    const char* name;
    uint16_t capabilities, features, security;
    bool applies;
  };
  const Case cases[] = {
      {"security enabled, unlocked", 0x0006, kSettingsPreservation, 0x0003, true},
      {"not a SATA disk", 0xFFFF, kSettingsPreservation, 0x0003, false},
      {"no settings preservation", 0x0006, 0, 0x0003, false},
      {"security not enabled", 0x0006, kSettingsPreservation, 0x0001, false},
      {"locked", 0x0006, kSettingsPreservation, 0x0007, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SataDeviceRecord device{};
    device.identify[kSataCapabilitiesWord] = c.capabilities;
    device.identify[kSataFeaturesSupportedWord] = c.features;
    device.identify[kSecurityStatusWord] = c.security;
    EXPECT_EQ(SataPreservationApplies(device), c.applies);
  }
}

uint16_t EnabledFeatures(Handle disk) {
  auto* info = ProtocolOn<DiskInfoProtocol>(disk);
  std::array<uint16_t, kAtaIdentifyWords> identify{};
  uint32_t size = sizeof(identify);
  EXPECT_EQ(info->Identify(info, identify.data(), &size), EFI_SUCCESS);
  return identify[kSataFeaturesEnabledWord];
}

TEST(SataSettings, TheBoardsDiskWithAPasswordForgetsItsSettings) {
  HostFirmware firmware;
  std::unique_ptr<LockableDisk> disk = *LockableDisk::Start();
  SataSettingsPreservationOff();
  EXPECT_EQ(EnabledFeatures(disk->handle()), kSettingsPreservation) << "without a password nothing is sent";

  auto* security = ProtocolOn<HddSecurityProtocol>(disk->handle());
  std::array<uint8_t, kHddPasswordBufferSize> password{'P', 'W'};
  ASSERT_EQ(security->SetPassword(security, HddPasswordControl::User, password.data(), kHddPasswordRevision),
            EFI_SUCCESS);
  SataSettingsPreservationOff();
  EXPECT_EQ(EnabledFeatures(disk->handle()), 0);
}

}  // namespace
