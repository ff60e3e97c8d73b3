#include "engine/mappings/drive_names.h"

#include <gtest/gtest.h>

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
