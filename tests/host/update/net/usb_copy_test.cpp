// Writing the image to USB drives: every USB drive straight on a controller gets it whole, other drives get nothing.
#include "update/net/usb_copy.h"

#include <gtest/gtest.h>

#include "tests/support/host_devices.h"
#include "tests/support/host_firmware.h"
#include "tests/support/host_volume.h"

namespace {

constexpr uint8_t kSataController = 0x1F;
constexpr uint8_t kBridge = 0x1C;

TEST(CopyFileToUSB, ReplacesTheFileWholeOnEveryUsbDriveAndOnlyThere) {
  HostFirmware firmware;
  HostVolume first, second;
  const std::vector<uint8_t> old(5000, 0xEE);
  first.WriteFile(u"\\K0403.CAP", old);
  const uint8_t sata[] = {0, 0, 0, 0, 0, 0};
  HostVolume disk({.path = std::move(PciPath(kSataController).Append(path_node::kSata, sata))});
  // A USB drive on a controller behind a bridge: its path has a second PCI node.
  const uint8_t bridged[] = {0, 0};
  const uint8_t port[] = {1, 0};
  HostVolume behindBridge(
      {.path = std::move(PciPath(kBridge).Append(path_node::kPci, bridged).Append(path_node::kUsb, port))});

  const std::vector<uint8_t> image = {1, 2, 3, 4, 5};
  EXPECT_EQ(CopyFileToUSB(u"\\K0403.CAP", image), EFI_SUCCESS);
  EXPECT_EQ(first.ReadFile(u"\\K0403.CAP"), image);
  EXPECT_EQ(second.ReadFile(u"\\K0403.CAP"), image);
  EXPECT_FALSE(disk.Exists(u"\\K0403.CAP"));
  EXPECT_FALSE(behindBridge.Exists(u"\\K0403.CAP"));
  EXPECT_EQ(first.openFiles() + second.openFiles(), 0u);
}

TEST(CopyFileToUSB, AReadOnlyDriveFailsAndNoDriveIsNotFound) {
  HostFirmware firmware;
  {
    HostVolume stick({.readOnly = true});
    EXPECT_TRUE(Failed(CopyFileToUSB(u"\\K0403.CAP", std::vector<uint8_t>{1})));
    EXPECT_FALSE(stick.Exists(u"\\K0403.CAP"));
    EXPECT_EQ(stick.openFiles(), 0u);
  }
  EXPECT_EQ(CopyFileToUSB(u"\\K0403.CAP", std::vector<uint8_t>{1}), EFI_NOT_FOUND);
}

}  // namespace
