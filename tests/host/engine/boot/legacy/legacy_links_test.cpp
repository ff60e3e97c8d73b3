/*
 * Checks the two link classes against one prepared state: three hard disks, one of them a USB
 * stick, a CD/DVD drive, two legacy options and one UEFI option. The fixture first fills the BBS
 * table, then seeds the variables, enumerates the options and rebuilds the legacy order. That
 * sequence matters, as the group offsets and device lists the tests expect come out of the
 * rebuild. The tests then ask for groups, selection, default order and USB devices by option
 * number or BBS index.
 */
#include "engine/boot/legacy/legacy_links.h"

#include "tests/host/engine/boot/legacy/legacy_fixture.h"

namespace legacy_test {
namespace {

using boot_test::Order;

class LegacyLinks : public LegacyFixture {
 protected:
  LegacyLinks() {
    InstallBios();
    Device(2, bbs::kHardDisk);
    Device(3, bbs::kHardDisk);
    Device(6, bbs::kCdDvd);
    // Device 7 is a USB stick: its controller's path ends in a USB node.
    usbStick.Install(OwnedDevicePath()
                         .Append(path_node::kPci, BytesOf(uint16_t{0x1D00}))
                         .Append(path_node::kUsb, BytesOf(uint16_t{3})),
                     kDeviceMarkerGuid, nullptr);
    // Set directly rather than through Device(), which would store the handle of devices[7], whose
    // path is a bare PCI node.
    bios.SetRecord(7, bbs::kHardDisk, usbStick.handle());
    SeedLegacyOption(1, bbs::kHardDisk);
    SeedLegacyOption(4, bbs::kCdDvd);
    SeedOption(2, load_option::kActive, u"\\EFI\\BOOT\\BOOTX64.EFI");
    // Names the CD/DVD option first while the seeded legacy order starts with the hard disks, so
    // the rebuild has something to move.
    Seed(u"BootOrder", Order({4, 2, 1}));
    SeedOrder(Joined({Group(bbs::kHardDisk, {0x0003, 0x0002, 0x0007}), Group(bbs::kCdDvd, {0x0006})}));
    Enumerate();
    // EXPECT, as the ASSERT macros return from the function and cannot be used in a constructor.
    EXPECT_EQ(legacy.LegacyDevOrderRebuild(), EFI_SUCCESS);
  }

  InstalledDevice usbStick;
  LegacyGroupsLink groups{options, legacy};
  LegacyDeviceLink bbsLink{legacy};
};

TEST_F(LegacyLinks, GroupsAreTheRebuiltOnes) {
  // The rebuild put the CD/DVD group first, as BootOrder names its option first.
  const std::optional<LegacyOptionGroup> disks = groups.GroupOf(1);
  ASSERT_TRUE(disks);
  // The disks start right behind the CD/DVD group: four bytes of type, two of length and two for
  // its one entry make offset 8.
  EXPECT_EQ(disks->legacyOffset, Group(bbs::kCdDvd, {0x0006}).size());
  EXPECT_EQ(disks->devices, (std::vector<uint16_t>{3, 2, 7}));
  const std::optional<LegacyOptionGroup> uefi = groups.GroupOf(2);
  ASSERT_TRUE(uefi);
  // A known UEFI option gives a group without devices, whereas the unknown number 9 gives no group
  // at all.
  EXPECT_TRUE(uefi->devices.empty());
  EXPECT_FALSE(groups.GroupOf(9));
  EXPECT_TRUE(groups.IsLegacy(4));
  EXPECT_FALSE(groups.IsLegacy(2));
  EXPECT_FALSE(groups.IsLegacy(9));

  groups.SetLegacyOffset(1, 0);
  EXPECT_EQ(options.BootOptionFind(1)->legacyOffset, 0u);
  const Bytes cdPath = devices[6]->path().bytes();
  EXPECT_EQ(groups.DevicePathOf(6), std::vector<uint8_t>(cdPath.begin(), cdPath.end()));
  EXPECT_TRUE(groups.DevicePathOf(5).empty());   // a record without a controller
  EXPECT_TRUE(groups.DevicePathOf(40).empty());  // beyond the table
}

TEST_F(LegacyLinks, TheSelectionFollowsTheOptionByNumber) {
  EXPECT_FALSE(groups.SelectedNumber());
  EXPECT_FALSE(groups.LegacySelectionRefresh());
  EXPECT_FALSE(groups.Select(2));  // a UEFI option has no device group to select
  // The result is the first BBS index of the group {3, 2, 7}, not the option's number.
  EXPECT_EQ(groups.Select(1), 3);
  EXPECT_EQ(groups.SelectedNumber(), 1);
  EXPECT_TRUE(groups.LegacySelectionRefresh());
  EXPECT_FALSE(groups.Select(9));
  // A failed Select keeps the earlier selection.
  EXPECT_EQ(groups.SelectedNumber(), 1);

  // Once its option is gone, nothing is selected any more.
  std::erase_if(options.bootOptions(), [](const BootOption& option) { return option.number == 1; });
  ASSERT_EQ(options.BootOptionFind(1), nullptr);
  EXPECT_FALSE(groups.SelectedNumber());
  EXPECT_FALSE(groups.LegacySelectionRefresh());
}

TEST_F(LegacyLinks, DefaultsFollowBootOrderOnlyWhenUnderstood) {
  const std::vector<uint8_t> defaults =
      Joined({Group(bbs::kHardDisk, {0x0007, 0x0003, 0x0002}), Group(bbs::kCdDvd, {0x0006})});
  // Whole groups change places; the devices inside the disk group stay in the defaults' order 7,
  // 3, 2.
  EXPECT_EQ(groups.FollowBootOrder(defaults),
            Joined({Group(bbs::kCdDvd, {0x0006}), Group(bbs::kHardDisk, {0x0007, 0x0003, 0x0002})}));
  std::vector<uint8_t> broken = defaults;
  // Clears the low byte of the first group's length, which makes the length 0, too small for any
  // group.
  broken[legacy_order::kTypeSize] = 0;
  EXPECT_FALSE(groups.FollowBootOrder(broken));
  // A BootOrder entry without an option: the order of the defaults is not known.
  Seed(u"BootOrder", Order({4, 8, 1}));
  EXPECT_FALSE(groups.FollowBootOrder(defaults));
}

TEST_F(LegacyLinks, TheBbsTableAndItsUsbDevices) {
  EXPECT_TRUE(bbsLink.BbsTableAvailable());
  EXPECT_TRUE(bbsLink.IsUsbDevice(7));
  EXPECT_FALSE(bbsLink.IsUsbDevice(3));
  // Record 5 has no controller handle, and 200 lies beyond the eight records; both count as not
  // USB.
  EXPECT_FALSE(bbsLink.IsUsbDevice(5));
  EXPECT_FALSE(bbsLink.IsUsbDevice(200));
}

// Built on LegacyFixture itself, whose constructor does not install the BIOS.
TEST_F(LegacyFixture, WithoutALegacyBiosThereIsNoTable) {
  LegacyDeviceLink bbsLink{legacy};
  EXPECT_FALSE(bbsLink.BbsTableAvailable());
  EXPECT_FALSE(bbsLink.IsUsbDevice(1));
}

}  // namespace
}  // namespace legacy_test
