// The HII services of a firmware life, and firmware volumes as a driver finds them.
#include "tests/support/hii/host_hii.h"

#include <gtest/gtest.h>

#include "uefi/handles.h"
#include "uefi/loaded_image.h"
#include "uefi/pool.h"

namespace {

constexpr Guid kDriverFile = "7B3E0C94-1A5D-4F28-B6C7-E94D0A2F3B61"_guid;

TEST(HostHii, EveryLifeHasTheHiiProtocolsOnOneHandle) {
  HostFirmware firmware;
  const Handle handle = HostHii::Of(firmware).handle();
  EXPECT_TRUE(HandleHas(handle, HiiDatabaseProtocol::kGuid));
  EXPECT_TRUE(HandleHas(handle, HiiStringProtocol::kGuid));
  EXPECT_TRUE(HandleHas(handle, HiiFontProtocol::kGuid));
  EXPECT_TRUE(HandleHas(handle, HiiConfigRoutingProtocol::kGuid));

  HostHii::Of(firmware).Withdraw(HiiFontProtocol::kGuid);
  EXPECT_FALSE(LocateProtocol<HiiFontProtocol>());
  EXPECT_TRUE(HandleHas(handle, HiiStringProtocol::kGuid));
}

TEST(HostHii, ADriverReadsItsOwnFileFromTheVolumeOnItsDevice) {
  HostFirmware firmware;
  const std::vector<uint8_t> payload = {'s', 'e', 't', 'u', 'p'};
  const auto volume =
      fv_pack::Volume({{kDriverFile, FfsFileType::Driver, {fv_pack::Section(SectionType::Raw, payload)}}});
  const auto device = HostHii::Of(firmware).AddVolume(volume);
  ASSERT_TRUE(device);
  EXPECT_FALSE(HostHii::Of(firmware).AddVolume(std::vector<uint8_t>(64, 0)));

  firmware.faults().FailNth("ReadSection", 2, EFI_DEVICE_ERROR);
  std::vector<Status> reads;
  const ImageRun run = firmware.StartDriver(
      [&](Handle image, SystemTable*) {
        auto* loaded = ProtocolOn<LoadedImageProtocol>(image);
        auto* fv = loaded ? ProtocolOn<FirmwareVolume2Protocol>(loaded->deviceHandle) : nullptr;
        if (!fv) return EFI_NOT_FOUND;
        for (int attempt = 0; attempt < 2; ++attempt) {
          PoolPtr<void> section;
          size_t size = 0;
          uint32_t authentication = 0;
          reads.push_back(fv->ReadSection(fv, &kDriverFile, SectionType::Raw, 0, Out(section), &size, &authentication));
          if (Succeeded(reads.back()) && size != payload.size()) return EFI_BAD_BUFFER_SIZE;
        }
        return EFI_SUCCESS;
      },
      {.device = *device});
  EXPECT_EQ(run.status, EFI_SUCCESS);
  EXPECT_EQ(reads, (std::vector<Status>{EFI_SUCCESS, EFI_DEVICE_ERROR}));
}

}  // namespace
