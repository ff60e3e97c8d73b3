#include "engine/mappings/drive_names.h"

#include <gtest/gtest.h>

#include "engine/boot/boot_options.h"
#include "tests/support/host_block_device.h"
#include "tests/support/host_firmware.h"
#include "uefi/component_name.h"
#include "uefi/device_path.h"
#include "uefi/file_system.h"
#include "uefi/system_table.h"

namespace {

constexpr uint8_t kAtapi = 1;
constexpr uint8_t kSata = 18;
constexpr uint8_t kNvme = 23;

DiskConnectorFacts Disk(uint8_t device, uint8_t function, uint8_t messaging, std::optional<uint32_t> channel,
                        uint32_t pciId = 0, uint32_t ideDevice = 0) {
  return {.pciDevice = device,
          .pciFunction = function,
          .messagingSubtype = messaging,
          .channel = channel,
          .device = ideDevice,
          .pciId = pciId};
}

TEST(DiskConnectorIndex, FollowsTheBoardsWiring) {
  const struct {
    const char* what;
    DiskConnectorFacts disk;
    uint8_t connector;
  } cases[] = {
      {"Disk Info cannot say", Disk(0, 1, kSata, std::nullopt, 0x43B51022), kNoConnector},
      {"NVMe", Disk(0, 1, kNvme, 0, 0x43B51022), kNoConnector},
      {"ATAPI primary master", Disk(0x1F, 2, kAtapi, 0), 0},
      {"ATAPI secondary slave", Disk(0x1F, 2, kAtapi, 1, 0, 1), 3},
      {"ATAPI on the second function", Disk(0x1F, 5, kAtapi, 1), 5},
      {"ATAPI past the table", Disk(0x1F, 5, kAtapi, 1, 0, 7), kNoConnector},
      {"chipset SATA, channel 0", Disk(0, 1, kSata, 0, 0x43B51022), 0},
      {"chipset SATA, channel 4", Disk(0, 1, kSata, 4, 0x43C81022), 2},
      {"chipset SATA, channel 7", Disk(0, 1, kSata, 7, 0x43B81022), 7},
      {"chipset SATA past its channels", Disk(0, 1, kSata, 8, 0x43B81022), kNoConnector},
      {"another vendor's controller on the chipset's place", Disk(0, 1, kSata, 0, 0x12345678), kNoConnector},
      {"legacy SATA, channel 1 is M.2", Disk(0x11, 0, kSata, 1), kM2Connector},
      {"legacy SATA, channel 2", Disk(0x11, 0, kSata, 2), 2},
      {"processor SATA on function 2, channel 3 is M.2", Disk(0, 2, kSata, 3, 0x79011022), kM2Connector},
      {"processor SATA on function 2, channel 1", Disk(0, 2, kSata, 1, 0x79041022), 1},
      {"processor SATA on function 0, channel 5 is M.2", Disk(0, 0, kSata, 5, 0x79011022), kM2Connector},
      {"processor SATA on function 0, channel 0", Disk(0, 0, kSata, 0, 0x79011022), 0},
      {"an unknown controller on function 2", Disk(0, 2, kSata, 1, 0x79021022), kNoConnector},
      {"a USB disk elsewhere", Disk(0x14, 0, 5, 0, 0x149C1022), kNoConnector},
  };
  for (const auto& c : cases) EXPECT_EQ(DiskConnectorIndex(c.disk), c.connector) << c.what;
}

TEST(DriveNamedOption, NamesTheDriveAndItsConnector) {
  EXPECT_EQ(DriveNamedOption(u"Windows", u"Samsung SSD", kNoConnector), u"Windows (Samsung SSD)");
  EXPECT_EQ(DriveNamedOption(u"Windows", u"", kNoConnector), u"Windows");
  EXPECT_EQ(DriveNamedOption(u"debian", u"WD Blue", kM2Connector), u"debian (M.2_1: WD Blue)");
  EXPECT_EQ(DriveNamedOption(u"debian", u"WD Blue", 0), u"debian (SATA6G_1: WD Blue)");
  EXPECT_EQ(DriveNamedOption(u"debian", u"WD Blue", 7), u"debian (SATA6G_8: WD Blue)");
  EXPECT_EQ(DriveMissingOption(u"debian"), u"debian (Drive not present)");
}

}  // namespace

namespace {

// A disk on the chipset's SATA port with one partition, and a driver that names the disk.
class DriveNamesTest : public testing::Test {
 protected:
  static OwnedDevicePath DiskPath() {
    OwnedDevicePath path;
    path.Append(path_node::kPci, std::vector<uint8_t>{2, 0x1F}).Append(path_node::kSata, std::vector<uint8_t>(6, 0));
    return path;
  }
  static std::vector<uint8_t> PartitionNode() {
    std::vector<uint8_t> payload(38, 0);
    payload[0] = 1;                 // partition 1
    payload[20] = 0xAB;             // the signature's first byte
    payload[36] = payload[37] = 2;  // GPT
    return payload;
  }
  static OwnedDevicePath PartitionPath() {
    OwnedDevicePath path = DiskPath();
    path.Append(path_node::kHardDrive, PartitionNode());
    return path;
  }
  // The option as stored: the partition node and the loader's file.
  static BootOption Option(std::string_view name = "debian") {
    OwnedDevicePath path;
    path.Append(path_node::kHardDrive, PartitionNode());
    const OwnedDevicePath file = FileDevicePath(nullptr, u"\\EFI\\debian\\shimx64.efi");
    path.Append(file);
    return {.number = 1, .name = ToUtf16(name), .devicePath = {path.bytes().begin(), path.bytes().end()}};
  }

  static Status EFIAPI ControllerName(ComponentName2Protocol*, Handle controller, Handle, const char* language,
                                      const char16_t** name) {
    if (controller != named_ || std::string_view(language) != "en-US") return EFI_UNSUPPORTED;
    *name = u"QEMU HARDDISK    ";
    return EFI_SUCCESS;
  }
  static Status EFIAPI DriverName(ComponentName2Protocol*, const char*, const char16_t**) { return EFI_UNSUPPORTED; }

  void FileSystem() {
    ASSERT_EQ(gBoot->InstallProtocolInterface(&partitionHandle_, &SimpleFileSystemProtocol::kGuid,
                                              InterfaceType::Native, &fileSystem_),
              EFI_SUCCESS);
  }

  HostFirmware firmware_;
  HostBlockDevice disk_{{.path = DiskPath()}};
  HostBlockDevice partition_{{.path = PartitionPath()}};
  Handle partitionHandle_ = partition_.handle();
  SimpleFileSystemProtocol fileSystem_{};
  ComponentName2Protocol names_{DriverName, ControllerName, "en-US"};
  static inline Handle named_ = nullptr;
  Handle driver_ = nullptr;

  void SetUp() override {
    partition_.protocol().media->logicalPartition = true;
    named_ = disk_.handle();
    ASSERT_EQ(gBoot->InstallProtocolInterface(&driver_, &ComponentName2Protocol::kGuid, InterfaceType::Native, &names_),
              EFI_SUCCESS);
  }
};

TEST_F(DriveNamesTest, AnOptionOnAPartitionIsNamedByItsDrive) {
  FileSystem();
  EXPECT_EQ(DiskHandleOfPartition(partition_.handle()), disk_.handle());
  EXPECT_EQ(DiskHandleOfPartition(disk_.handle()), std::nullopt);
  // Without Disk Info the connector is unknown; the name's trailing blanks go.
  EXPECT_EQ(BootOptionDriveName(Option()), u"debian (QEMU HARDDISK)");
}

TEST_F(DriveNamesTest, AnAncestorNamesADiskThatHasNoNameOfItsOwn) {
  FileSystem();
  OwnedDevicePath controllerPath;
  controllerPath.Append(path_node::kPci, std::vector<uint8_t>{2, 0x1F});
  Handle controller = nullptr;
  ASSERT_EQ(gBoot->InstallProtocolInterface(&controller, &DevicePath::kGuid, InterfaceType::Native,
                                            const_cast<DevicePath*>(controllerPath.get())),
            EFI_SUCCESS);
  named_ = controller;
  EXPECT_EQ(BootOptionDriveName(Option()), u"debian (QEMU HARDDISK)");
  named_ = nullptr;
  EXPECT_EQ(BootOptionDriveName(Option()), u"debian");
  gBoot->UninstallProtocolInterface(controller, &DevicePath::kGuid, const_cast<DevicePath*>(controllerPath.get()));
}

TEST_F(DriveNamesTest, AnOptionWhoseFileSystemIsGoneSaysSo) {
  EXPECT_EQ(BootOptionDriveName(Option()), u"debian (Drive not present)");
}

TEST_F(DriveNamesTest, AnOptionThatNoPartitionMatchesKeepsItsName) {
  FileSystem();
  partition_.protocol().media->logicalPartition = false;
  EXPECT_EQ(BootOptionDriveName(Option()), std::nullopt);
  BootOption broken = Option();
  broken.devicePath.resize(10);
  EXPECT_EQ(BootOptionDriveName(broken), std::nullopt);
}

}  // namespace
