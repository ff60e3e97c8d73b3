#include "engine/boot/legacy/legacy_device_order.h"

#include "resources/setup_strings.h"
#include "tests/host/engine/boot/legacy/legacy_fixture.h"
#include "tests/host/support/hii/hii_fixtures.h"
#include "tests/support/hii/host_hii.h"
#include "uefi/host/fake_machine.h"
#include "uefi/text.h"

namespace legacy_test {
namespace {

using boot_test::Order;

TEST(LegacyDevOrderParse, StopsAtGroupsThatDoNotFitTheirVariable) {
  const std::vector<uint8_t> good = Group(bbs::kHardDisk, {0x0003});
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
    size_t groups;
    bool intact;
  };
  std::vector<uint8_t> zeroLength = Joined({good, Group(bbs::kCdDvd, {})});
  zeroLength[good.size() + legacy_order::kTypeSize] = 0;
  std::vector<uint8_t> pastEnd = Joined({good, Group(bbs::kCdDvd, {1, 2})});
  pastEnd.resize(pastEnd.size() - 2);
  std::vector<uint8_t> odd = Joined({good, Group(bbs::kCdDvd, {1, 2})});
  odd[good.size() + legacy_order::kTypeSize] = 5;
  const Case cases[] = {
      {"two groups", Joined({good, Group(bbs::kCdDvd, {1, 2})}), 2, true},
      {"a short tail", Joined({good, {0, 0, 0}}), 1, true},
      {"a group of length 0", zeroLength, 1, false},
      {"a group ending past the variable", pastEnd, 1, false},
      {"an odd length", odd, 1, false},
  };
  for (const Case& c : cases) {
    const LegacyOrderGroups parsed = LegacyDevOrderParse(c.image);
    EXPECT_EQ(parsed.groups.size(), c.groups) << c.what;
    EXPECT_EQ(parsed.intact, c.intact) << c.what;
  }
  EXPECT_EQ(LegacyDevOrderParse(Joined({good, Group(bbs::kCdDvd, {1, 2})})).groups[1].entries,
            (std::vector<uint16_t>{1, 2}));
}

class LegacyRebuild : public LegacyFixture {
 protected:
  LegacyRebuild() {
    InstallBios();
    Device(3, bbs::kHardDisk);
    Device(5, bbs::kHardDisk);
    Device(6, bbs::kCdDvd);
    SeedLegacyOption(1, bbs::kHardDisk);
    SeedOption(2, load_option::kActive, u"\\EFI\\BOOT\\BOOTX64.EFI");
  }
};

TEST_F(LegacyRebuild, SwitchesBackOnWhatDisabledDevsDoesNotHold) {
  Seed(u"BootOrder", Order({1, 2}));
  SeedOrder(Group(bbs::kHardDisk, {0x0003, 0xFF05}));
  Enumerate();
  ASSERT_EQ(legacy.LegacyDevOrderRebuild(), EFI_SUCCESS);
  EXPECT_EQ(StoredOrder(), Group(bbs::kHardDisk, {0x0003, 0x0005}));
  EXPECT_EQ(Stored(u"BootOrder"), Order({1, 2}));
  ASSERT_EQ(legacy.DevicesOf(1).size(), 2u);
  EXPECT_EQ(legacy.DevicesOf(1)[1].index, 5);
  EXPECT_EQ(legacy.DevicesOf(1)[1].name, u"Unknown HDD");
  EXPECT_EQ(options.BootOptionFind(1)->deviceCount, 2);
}

// Device texts come from the engine's package: a package with other texts than the built-in English shows that
// the names are read, type text and connection text alike.
class LegacyNamesFromPackage : public LegacyRebuild {
 protected:
  LegacyNamesFromPackage() {
    HiiServicesFind(hii);
    ByteWriter blocks;
    StringId next = 1;
    for (const auto& [id, text] : {std::pair<StringId, StringView>{Str::DeviceTypeHardDisk, u"Disque dur"},
                                   {Str::NodeUsb, u"Port USB %d"},
                                   {Str::LegacyDeviceDisabled, u"Désactivé dans l'ordre BBS"},
                                   {Str::DeviceUnknown, u"Inconnu"}}) {
      blocks.U8(hii_fixture::kSkip1).U8(static_cast<uint8_t>(id - next));
      blocks.U8(hii_fixture::kStringUcs2).Utf16String(text);
      next = id + 1;
    }
    const std::vector<uint8_t> list =
        hii_fixture::PackageList(hii_fixture::kListGuid, {hii_fixture::StringsPackage("en-US", blocks.Take())});
    EXPECT_EQ(hii.database->NewPackageList(hii.database, hii_fixture::AsList(list), nullptr, &engineHandle),
              EFI_SUCCESS);
    usbDisk.Install(OwnedDevicePath().Append(path_node::kUsb, std::vector<uint8_t>{kUsbPort, 0}), kDeviceMarkerGuid,
                    nullptr);
    bios.SetRecord(kUsbDiskIndex, bbs::kHardDisk, usbDisk.handle());
  }

  static constexpr uint8_t kUsbPort = 2;
  static constexpr size_t kUsbDiskIndex = 7;
  HiiServices hii;
  HiiHandle engineHandle = nullptr;
  EngineStrings strings{hii, engineHandle};
  InstalledDevice usbDisk;
  LegacyDeviceOrder translated{options, &strings};
};

TEST_F(LegacyNamesFromPackage, NamesUseThePackagesTexts) {
  Seed(u"BootOrder", Order({1}));
  SeedOrder(Group(bbs::kHardDisk, {0x0003, 0x0007}));
  Enumerate();
  ASSERT_EQ(translated.LegacyDevOrderRebuild(), EFI_SUCCESS);
  ASSERT_EQ(translated.DevicesOf(1).size(), 2u);
  EXPECT_EQ(translated.DevicesOf(1)[0].name, u"Inconnu Disque dur");
  EXPECT_EQ(translated.DevicesOf(1)[1].name, u"Port USB 2 Disque dur");
  // The rows' own texts too.
  EXPECT_EQ(translated.DisabledDeviceText(), u"Désactivé dans l'ordre BBS");
  EXPECT_EQ(translated.UnknownDeviceText(), u"Inconnu");
}

TEST_F(LegacyRebuild, ADescriptionIsReadFromLegacyMemoryUpToItsLimit) {
  // An option ROM's description at 0xC000:0x0010, longer than a device name may be.
  constexpr uint16_t kSegment = 0xC000;
  constexpr uint16_t kOffset = 0x0010;
  const std::string text = "Option ROM disk " + std::string(BbsDeviceEntry::kNameLength, 'x');
  const PhysicalAddress address = PhysicalAddress{kSegment} * bbs::kSegmentScale + kOffset;
  for (size_t i = 0; i < text.size(); ++i) HostMachine().memory[address + i] = static_cast<uint8_t>(text[i]);
  MutableBytes record = MutableBytes(bios.table).subspan(3 * bbs::kRecordSize, bbs::kRecordSize);
  ASSERT_TRUE(Succeeded(WriteAt(record, bbs::kDescSegment, kSegment)));
  ASSERT_TRUE(Succeeded(WriteAt(record, bbs::kDescOffset, kOffset)));
  Seed(u"BootOrder", Order({1, 2}));
  SeedOrder(Group(bbs::kHardDisk, {0x0003}));
  Enumerate();
  ASSERT_EQ(legacy.LegacyDevOrderRebuild(), EFI_SUCCESS);
  HostMachine().Clear();
  ASSERT_EQ(legacy.DevicesOf(1).size(), 1u);
  EXPECT_EQ(legacy.DevicesOf(1)[0].name, ToUtf16(text.substr(0, BbsDeviceEntry::kNameLength)));
}

TEST_F(LegacyRebuild, KeepsSwitchedOffDevicesBehindTheEnabledOnes) {
  Seed(u"BootOrder", Order({1, 2}));
  SeedOrder(Group(bbs::kHardDisk, {0xFF05, 0x0003}));
  Disable(5);
  Enumerate();
  ASSERT_EQ(legacy.LegacyDevOrderRebuild(), EFI_SUCCESS);
  EXPECT_EQ(StoredOrder(), Group(bbs::kHardDisk, {0x0003, 0xFF05}));
}

TEST_F(LegacyRebuild, AGroupIsTakenOnceAndAnOptionWithoutOneLeavesBootOrder) {
  SeedLegacyOption(3, bbs::kHardDisk);
  SeedLegacyOption(4, bbs::kCdDvd);
  Seed(u"BootOrder", Order({4, 1, 3, 2}));
  SeedOrder(Joined({Group(bbs::kHardDisk, {0x0003, 0x0005}), Group(bbs::kCdDvd, {0x0006})}));
  Enumerate();
  ASSERT_EQ(legacy.LegacyDevOrderRebuild(), EFI_SUCCESS);
  EXPECT_EQ(Stored(u"BootOrder"), Order({4, 1, 2}));
  EXPECT_EQ(StoredOrder(), Joined({Group(bbs::kCdDvd, {0x0006}), Group(bbs::kHardDisk, {0x0003, 0x0005})}));
  EXPECT_EQ(options.BootOptionFind(1)->legacyOffset, Group(bbs::kCdDvd, {0x0006}).size());
  EXPECT_EQ(Stored(u"LegacyDev", kLegacyDevOrderGuid), Order({2}));
  EXPECT_EQ(Stored(u"LegacyGroup", kLegacyDevOrderGuid), Order({0}));
}

TEST_F(LegacyRebuild, WithoutLegacyDevOrderBootOrderStaysAsStored) {
  Seed(u"BootOrder", Order({1, 2}));
  Enumerate();
  const std::vector<uint8_t> before = Stored(u"BootOrder");
  ASSERT_EQ(legacy.LegacyDevOrderRebuild(), EFI_SUCCESS);
  EXPECT_EQ(Stored(u"BootOrder"), before);
  EXPECT_EQ(Stored(u"LegacyDev", kLegacyDevOrderGuid), Order({0}));
  EXPECT_TRUE(Exists(u"LegacyGroup", kLegacyDevOrderGuid));
}

TEST_F(LegacyRebuild, AMalformedGroupInTheSearchRewritesNothing) {
  Seed(u"BootOrder", Order({1, 2}));
  std::vector<uint8_t> image = Joined({Group(bbs::kCdDvd, {0x0006}), Group(bbs::kHardDisk, {0x0003})});
  image[Group(bbs::kCdDvd, {0x0006}).size() + legacy_order::kTypeSize] = 0x40;  // reaches past the variable
  SeedOrder(image);
  Enumerate();
  const std::vector<uint8_t> before = Stored(u"BootOrder");
  EXPECT_TRUE(Failed(legacy.LegacyDevOrderRebuild()));
  EXPECT_EQ(Stored(u"BootOrder"), before);
  EXPECT_EQ(StoredOrder(), image);
  EXPECT_FALSE(Exists(u"LegacyDev", kLegacyDevOrderGuid));
}

TEST_F(LegacyRebuild, AfterAMalformedGroupTheOptionsAddressTheStoredGroups) {
  SeedLegacyOption(4, bbs::kCdDvd);
  SeedLegacyOption(5, bbs::kFloppy);
  Seed(u"BootOrder", Order({4, 1, 5}));
  const std::vector<uint8_t> disks = Group(bbs::kHardDisk, {0x0003});
  std::vector<uint8_t> image = Joined({disks, Group(bbs::kCdDvd, {0x0006}), Group(bbs::kFloppy, {0x0007})});
  image[2 * disks.size() + legacy_order::kTypeSize] = 0x40;  // the floppy group reaches past the variable
  SeedOrder(image);
  Enumerate();
  EXPECT_TRUE(Failed(legacy.LegacyDevOrderRebuild()));
  EXPECT_EQ(StoredOrder(), image);
  // The CD/DVD option came first in the new image, which was never written: it still finds its own group.
  EXPECT_EQ(options.BootOptionFind(4)->legacyOffset, disks.size());
  EXPECT_EQ(options.BootOptionFind(1)->legacyOffset, 0u);
  EXPECT_EQ(options.BootOptionFind(4)->deviceCount, 1);
}

TEST_F(LegacyFixture, WithoutALegacyBiosNothingIsWritten) {
  SeedLegacyOption(1, bbs::kHardDisk);
  Seed(u"BootOrder", Order({1}));
  SeedOrder(Group(bbs::kHardDisk, {0x0003}));
  Enumerate();
  EXPECT_EQ(legacy.LegacyDevOrderRebuild(), EFI_NOT_FOUND);
  EXPECT_FALSE(Exists(u"LegacyDev", kLegacyDevOrderGuid));
  EXPECT_EQ(legacy.BbsPrioritiesForDevice(*options.BootOptionFind(1), 0), EFI_NOT_FOUND);
}

TEST_F(LegacyFixture, AnyLegacyBootIsTheLegacyBiossOwnChoice) {
  EXPECT_EQ(legacy.LegacyBootAny(), EFI_NOT_FOUND);
  EXPECT_EQ(bios.boots, 0u);
  InstallBios();
  EXPECT_EQ(legacy.LegacyBootAny(), EFI_SUCCESS);
  EXPECT_EQ(bios.boots, 1u);
}

class LegacyPriorities : public LegacyRebuild {
 protected:
  LegacyPriorities() {
    Device(2, bbs::kHardDisk);
    Device(7, bbs::kCdDvd);
    SeedLegacyOption(4, bbs::kCdDvd);
    Seed(u"BootOrder", Order({4, 1, 2}));
    Disable(5);
    SeedOrder(Joined({Group(bbs::kCdDvd, {0x0006, 0x0007}), Group(bbs::kHardDisk, {0x0003, 0x0002, 0xFF05})}));
    Enumerate();
    EXPECT_EQ(legacy.LegacyDevOrderRebuild(), EFI_SUCCESS);
  }
  std::vector<uint16_t> Priorities(std::initializer_list<size_t> indices) {
    std::vector<uint16_t> found;
    for (size_t index : indices) found.push_back(bios.Table().Priority(index));
    return found;
  }
};

TEST_F(LegacyPriorities, TheLaunchedDeviceComesFirstThenTheGroupsInBootOrder) {
  ASSERT_EQ(legacy.BbsPrioritiesForDevice(*options.BootOptionFind(1), 1), EFI_SUCCESS);
  // Device 2 is the second of the hard-disk group.
  EXPECT_EQ(Priorities({2, 6, 7, 3, 5}), (std::vector<uint16_t>{0, 1, 2, 3, bbs::kDoNotBoot}));
  EXPECT_EQ(legacy.BbsPrioritiesForDevice(*options.BootOptionFind(1), 9), EFI_INVALID_PARAMETER);
}

TEST_F(LegacyPriorities, ARunPrioritisesItsLegacyGroupsInOrder) {
  const std::vector<uint16_t> run = {1, 2, 4};
  ASSERT_EQ(legacy.BbsPrioritiesForOrder(*options.BootOptionFind(1), run), EFI_SUCCESS);
  EXPECT_EQ(Priorities({3, 2, 6, 7, 5}), (std::vector<uint16_t>{0, 1, 2, 3, bbs::kDoNotBoot}));
  ASSERT_EQ(legacy.BbsPrioritiesForOrder(*options.BootOptionFind(4), {}), EFI_SUCCESS);
  EXPECT_EQ(Priorities({6, 7, 3, 2}), (std::vector<uint16_t>{0, 1, bbs::kUnprioritized, bbs::kUnprioritized}));
}

TEST_F(LegacyPriorities, AGroupOffsetBeyondTheVariableIsPassedOver) {
  options.BootOptionFind(4)->legacyOffset = 200;
  ASSERT_EQ(legacy.BbsPrioritiesForOrder(*options.BootOptionFind(1), std::vector<uint16_t>{4, 1}), EFI_SUCCESS);
  EXPECT_EQ(Priorities({3, 2, 6}), (std::vector<uint16_t>{0, 1, bbs::kUnprioritized}));
  EXPECT_FALSE(legacy.LegacyGroupBootable(*options.BootOptionFind(4)));
  EXPECT_TRUE(legacy.LegacyGroupBootable(*options.BootOptionFind(1)));
}

TEST_F(LegacyPriorities, SelectionCountsLegacyOptionsOnly) {
  legacy.BbsSelectLegacyEntry(1);
  ASSERT_NE(legacy.SelectedLegacyOption(), nullptr);
  EXPECT_EQ(legacy.SelectedLegacyOption()->number, 4);
  legacy.BbsSelectLegacyEntry(5);
  EXPECT_EQ(legacy.SelectedLegacyOption()->number, 4);
}

TEST_F(LegacyPriorities, DefaultsFollowBootOrder) {
  std::vector<uint8_t> buffer;
  const std::vector<uint8_t> defaults =
      Joined({Group(bbs::kHardDisk, {0x0002, 0x0003, 0x0005}), Group(bbs::kCdDvd, {0x0007, 0x0006})});
  ASSERT_EQ(legacy.LegacyDevOrderFollowBootOrder(buffer, defaults), EFI_SUCCESS);
  EXPECT_EQ(buffer, Joined({Group(bbs::kCdDvd, {0x0007, 0x0006}), Group(bbs::kHardDisk, {0x0002, 0x0003, 0x0005})}));
  EXPECT_EQ(options.BootOptionFind(1)->legacyOffset, Group(bbs::kCdDvd, {0x0007, 0x0006}).size());

  std::vector<uint8_t> broken = defaults;
  broken[legacy_order::kTypeSize] = 0;
  std::vector<uint8_t> kept = {1, 2, 3};
  EXPECT_TRUE(Failed(legacy.LegacyDevOrderFollowBootOrder(kept, broken)));
  EXPECT_EQ(kept, (std::vector<uint8_t>{1, 2, 3}));
}

}  // namespace
}  // namespace legacy_test
