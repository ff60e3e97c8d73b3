#include "engine/boot/boot_launch.h"

#include "engine/boot/driver_health.h"
#include "engine/boot/usb_boot.h"
#include "tests/host/engine/boot/boot_fixture.h"
#include "tests/support/host_block_device.h"
#include "tests/support/host_volume.h"
#include "uefi/form_browser2.h"
#include "uefi/usb_io.h"

namespace {

using namespace boot_test;

constexpr uint32_t kActive = load_option::kActive;

// What a boot target saw while it ran.
struct TargetRun {
  std::string target;
  std::vector<uint8_t> bootCurrent;
  std::vector<uint8_t> loadOptions;
  PostState postState;
};

class BootLaunchTest : public BootFixture {
 protected:
  BootLaunchTest() { engine_.emplace(engineImage_, build_); }

  // A boot target that records what it saw and returns `status`.
  void Target(uint16_t number, std::string name, Status status = EFI_SUCCESS, Bytes optional = {}) {
    const String file = ToUtf16(name);
    SeedOption(number, kActive, file, optional);
    firmware.images().Register(TargetPath(file), [this, name, status](Handle image, SystemTable*) {
      const auto* loaded = ProtocolOn<LoadedImageProtocol>(image);
      const auto* options = static_cast<const uint8_t*>(loaded->loadOptions);
      runs.push_back({name,
                      Stored(u"BootCurrent"),
                      {options, options + loaded->loadOptionsSize},
                      engine().post().session().postState});
      return status;
    });
  }

  SetupEngine& engine() { return *engine_; }
  BootLauncher& launcher() { return *launcher_; }
  void Enumerate() {
    ASSERT_EQ(options.BootOptionsEnumerate(), EFI_SUCCESS);
    launcher_.emplace(*engine_, options, needs);
  }
  std::vector<std::string> Ran() {
    std::vector<std::string> names;
    for (const TargetRun& run : runs) names.push_back(run.target);
    return names;
  }

  std::vector<TargetRun> runs;

 private:
  HookTable table_;
  BuildConfiguration build_{.name = "test", .hooks = &table_};
  std::optional<SetupEngine> engine_;
  std::optional<BootLauncher> launcher_;
};

TEST_F(BootLaunchTest, BootNextIsUsedOnceAndDeletedBeforeItBoots) {
  Target(1, "first");
  Target(2, "next", EFI_SUCCESS, BytesOf(uint16_t{0xBEEF}));
  Seed(u"BootOrder", Order({1, 2}));
  Seed(u"BootNext", Order({2}));
  Enumerate();
  engine().post().session().postState = PostState::HotKeyPhase;

  EXPECT_EQ(launcher().BootNextLaunch(), EFI_SUCCESS);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].target, "next");
  EXPECT_EQ(runs[0].bootCurrent, Order({2}));
  EXPECT_EQ(runs[0].loadOptions, Order({0xBEEF}));
  EXPECT_EQ(runs[0].postState, PostState::Booting);
  EXPECT_FALSE(Exists(u"BootNext"));
  EXPECT_FALSE(Exists(u"BootCurrent"));
  EXPECT_EQ(engine().post().session().postState, PostState::HotKeyPhase);
  EXPECT_EQ(
      needs.statusCodes,
      (std::vector<std::pair<uint32_t, uint32_t>>{{boot_status_code::kProgress, boot_status_code::kReadyToBoot}}));
  EXPECT_EQ(launcher().BootNextLaunch(), EFI_NOT_FOUND);
  EXPECT_EQ(runs.size(), 1u);
}

TEST_F(BootLaunchTest, ABootNextOfAnotherSizeIsLeftAlone) {
  Target(1, "first");
  Seed(u"BootNext", std::vector<uint8_t>{1, 0, 0, 0});
  Enumerate();
  EXPECT_EQ(launcher().BootNextLaunch(), EFI_NOT_FOUND);
  EXPECT_TRUE(runs.empty());
  EXPECT_EQ(Stored(u"BootNext"), (std::vector<uint8_t>{1, 0, 0, 0}));
}

TEST_F(BootLaunchTest, TheRunGoesInBootOrderAndEndsAtTheFirstInactiveEntry) {
  Target(1, "one", EFI_LOAD_ERROR);
  Target(2, "two", EFI_SUCCESS, BytesOf(uint32_t{0x12345678}));
  Target(3, "three");
  SeedOption(4, 0, u"off");
  Target(5, "five");
  Enumerate();
  // The rewrite puts inactive options last, so the run is made by hand here.
  Seed(u"BootOrder", Order({2, 1, 3, 4, 5}));

  int afterFirst = 0;
  EXPECT_EQ(launcher().LaunchAll([&] { return ++afterFirst, true; }), EFI_SUCCESS);
  EXPECT_EQ(Ran(), (std::vector<std::string>{"two", "one", "three"}));
  EXPECT_EQ(afterFirst, 1);
  EXPECT_EQ(runs[0].loadOptions, (std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12}));
  EXPECT_EQ(runs[1].bootCurrent, Order({1}));
  EXPECT_TRUE(runs[2].loadOptions.empty());
  EXPECT_FALSE(Exists(u"BootCurrent"));
  // Each launch is given the rest of the run for the legacy priorities.
  EXPECT_EQ(std::count(needs.calls.begin(), needs.calls.end(), "priorities for 3"), 1);
  EXPECT_EQ(std::count(needs.calls.begin(), needs.calls.end(), "priorities for 1"), 1);
  // The image that failed to start is reported and the screen put back; the others leave the logo gone.
  EXPECT_EQ(std::count(needs.calls.begin(), needs.calls.end(), "text screen reset"), 1);
  EXPECT_EQ(std::count(needs.statusCodes.begin(), needs.statusCodes.end(),
                       std::pair{boot_status_code::kError, boot_status_code::kStartFailed}),
            1);
  EXPECT_EQ(std::count(needs.statusCodes.begin(), needs.statusCodes.end(),
                       std::pair{boot_status_code::kProgress, boot_status_code::kReadyToBoot}),
            3);
}

TEST_F(BootLaunchTest, TheHookCanStopTheRunAfterItsFirstLaunch) {
  Target(1, "one");
  Target(2, "two");
  Seed(u"BootOrder", Order({1, 2}));
  Enumerate();
  EXPECT_EQ(launcher().LaunchAll([] { return false; }), EFI_SUCCESS);
  EXPECT_EQ(Ran(), (std::vector<std::string>{"one"}));
}

TEST_F(BootLaunchTest, AnOptionThatCannotBeLoadedShowsTheBoxAndTheRunGoesOn) {
  SeedOption(1, kActive, u"missing");
  // A path that ends before its end node is never handed to the firmware.
  const OwnedDevicePath whole = TargetPath(u"cut");
  const std::vector<uint8_t> cut(whole.bytes().begin(), whole.bytes().end() - sizeof(DevicePath));
  Seed(u"Boot0002", LoadOption(kActive, u"cut", cut));
  Target(3, "three");
  Seed(u"BootOrder", Order({1, 2, 3}));
  Enumerate();

  EXPECT_EQ(launcher().LaunchAll(), EFI_SUCCESS);
  EXPECT_EQ(Ran(), (std::vector<std::string>{"three"}));
  EXPECT_EQ(std::count(needs.calls.begin(), needs.calls.end(), "failure box Not Found"), 1);
  EXPECT_EQ(std::count(needs.statusCodes.begin(), needs.statusCodes.end(),
                       std::pair{boot_status_code::kError, boot_status_code::kLoadFailed}),
            1);
  EXPECT_EQ(launcher().BootOptionLaunchByNumber(2), EFI_INVALID_PARAMETER);
  EXPECT_EQ(launcher().BootOptionLaunchByNumber(9), EFI_NOT_FOUND);
  EXPECT_FALSE(Exists(u"BootCurrent"));
}

TEST_F(BootLaunchTest, AnEmptyRunLaunchesNothing) {
  SeedOption(1, 0, u"off");
  Target(2, "two");
  Enumerate();
  Seed(u"BootOrder", Order({1, 2}));
  EXPECT_EQ(launcher().LaunchAll(), EFI_NOT_FOUND);
  EXPECT_TRUE(runs.empty());
}

TEST_F(BootLaunchTest, BootMenuEntriesCountLegacyDevicesAndInstallTheMarkerWhileTheyRun) {
  Target(1, "one");
  Target(2, "two");
  Enumerate();
  bool markerSeen = false;
  firmware.images().Register(TargetPath(u"probe"), [&](Handle, SystemTable*) {
    markerSeen = ProtocolExists(kBootMenuLaunchMarker);
    return EFI_SUCCESS;
  });
  SeedOption(3, kActive, u"probe");
  Enumerate();

  EXPECT_EQ(launcher().BootLaunchEntry(1), EFI_SUCCESS);
  EXPECT_EQ(Ran(), (std::vector<std::string>{"two"}));
  EXPECT_EQ(runs[0].bootCurrent, Order({2}));
  EXPECT_EQ(launcher().BootLaunchEntry(2), EFI_SUCCESS);
  EXPECT_TRUE(markerSeen);
  EXPECT_FALSE(ProtocolExists(kBootMenuLaunchMarker));
  EXPECT_EQ(launcher().BootLaunchEntry(3), EFI_OUT_OF_RESOURCES);
  EXPECT_FALSE(Exists(u"BootCurrent"));
}

TEST_F(BootLaunchTest, TheFastBootFlowLoadsNothingAndFailsWithoutThePlatformsPath) {
  Target(1, "one");
  Seed(u"BootOrder", Order({1}));
  Enumerate();
  firmware.variables().Seed(u"BootFlow", kBootFlowVariableGuid, kVariableBootAccess, BytesOf(kBootFlowFastBoot));
  engine().post().session().postState = PostState::HotKeyPhase;
  EXPECT_EQ(launcher().BootOptionLaunchByNumber(1), EFI_UNSUPPORTED);
  EXPECT_TRUE(runs.empty());
  EXPECT_EQ(engine().post().session().postState, PostState::Booting);
  EXPECT_EQ(std::count(needs.calls.begin(), needs.calls.end(), "priorities for 0"), 0);
}

TEST_F(BootLaunchTest, AKeyOptionRunsOnceAndItsFailureNeverReadsAsBootingForbidden) {
  Target(1, "refuses", EFI_UNSUPPORTED);
  Target(2, "fine");
  Enumerate();
  std::optional<uint16_t> recorded = 1;
  EXPECT_EQ(launcher().KeyOptionLaunch(recorded), EFI_LOAD_ERROR);
  EXPECT_EQ(recorded, std::nullopt);
  EXPECT_EQ(launcher().KeyOptionLaunch(recorded), EFI_NOT_FOUND);
  EXPECT_EQ(Ran(), (std::vector<std::string>{"refuses"}));
  recorded = 2;
  EXPECT_EQ(launcher().KeyOptionLaunch(recorded), EFI_SUCCESS);
  recorded = 9;
  EXPECT_EQ(launcher().KeyOptionLaunch(recorded), EFI_NOT_FOUND);
}

std::vector<uint8_t> HardDriveNode(uint32_t partition, uint8_t signatureByte) {
  ByteWriter node;
  node.U32(partition).U64(2048).U64(4096).Fill(16, signatureByte).U8(2).U8(2);
  return node.Take();
}

TEST_F(BootLaunchTest, AShortHardDrivePathIsCompletedWithThePartitionThatMatchesIt) {
  OwnedDevicePath partitionPath;
  partitionPath.Append(path_node::kPci, std::vector<uint8_t>{0, 0x1F});
  partitionPath.Append(path_node::kSata, std::vector<uint8_t>(6));
  partitionPath.Append(path_node::kHardDrive, HardDriveNode(2, 0xA5));
  HostBlockDevice partition({.path = partitionPath});
  partition.protocol().media->logicalPartition = true;

  OwnedDevicePath full = partitionPath;
  full.Append(FileDevicePath(nullptr, u"\\EFI\\os.efi"));
  bool started = false;
  firmware.images().Register(full, [&](Handle, SystemTable*) { return started = true, EFI_SUCCESS; });

  auto shortPath = [](uint32_t number) {
    OwnedDevicePath path;
    path.Append(path_node::kHardDrive, HardDriveNode(number, 0xA5));
    path.Append(FileDevicePath(nullptr, u"\\EFI\\os.efi"));
    return path;
  };
  Seed(u"Boot0001", LoadOption(kActive, u"os", shortPath(2).bytes()));
  Seed(u"Boot0002", LoadOption(kActive, u"other partition", shortPath(3).bytes()));
  Enumerate();

  EXPECT_EQ(launcher().BootOptionLaunchByNumber(1), EFI_SUCCESS);
  EXPECT_TRUE(started);
  EXPECT_EQ(launcher().BootOptionLaunchByNumber(2), EFI_NOT_FOUND);
  EXPECT_EQ(std::count(needs.calls.begin(), needs.calls.end(), "failure box Not Found"), 1);
}

TEST_F(BootLaunchTest, AnOptionForAWholeFileSystemBootsItsRemovableMediaFile) {
  HostVolume stick;
  bool started = false;
  firmware.images().Register(FileDevicePath(stick.handle(), u"\\EFI\\BOOT\\BOOTX64.EFI"),
                             [&](Handle, SystemTable*) { return started = true, EFI_SUCCESS; });
  Seed(u"Boot0001", LoadOption(kActive, u"stick", stick.path().bytes()));
  Enumerate();
  EXPECT_EQ(launcher().BootOptionLaunchByNumber(1), EFI_SUCCESS);
  EXPECT_TRUE(started);
}

// A driver whose device needs a repair before it can boot: the repair makes the image loadable.
struct RepairingDriver : DriverHealthProtocol {
  static Status EFIAPI ReportHealth(DriverHealthProtocol* self, Handle, Handle, DriverHealthStatus* status,
                                    DriverHealthHiiMessage**, HiiHandle*) {
    *status = static_cast<RepairingDriver*>(self)->repaired ? DriverHealthStatus::Healthy
                                                            : DriverHealthStatus::RepairRequired;
    return EFI_SUCCESS;
  }
  static Status EFIAPI RepairDevice(DriverHealthProtocol* self, Handle, Handle, RepairNotify) {
    auto& driver = *static_cast<RepairingDriver*>(self);
    ++driver.repairs;
    driver.repaired = true;
    driver.onRepair();
    return EFI_SUCCESS;
  }
  RepairingDriver() : DriverHealthProtocol{ReportHealth, RepairDevice} {}

  bool repaired = false;
  int repairs = 0;
  std::function<void()> onRepair;
};

TEST_F(BootLaunchTest, ADeviceThatItsDriverCanRepairIsRepairedAndLoadedAgain) {
  HostVolume disk;
  OwnedDevicePath path = disk.path();
  path.Append(FileDevicePath(nullptr, u"\\EFI\\os.efi"));
  Seed(u"Boot0001", LoadOption(kActive, u"os", path.bytes()));
  bool started = false;
  RepairingDriver driver;
  driver.onRepair = [&] {
    firmware.images().Register(path, [&](Handle, SystemTable*) { return started = true, EFI_SUCCESS; });
  };
  auto health = *InstalledProtocol::Install(DriverHealthProtocol::kGuid, &driver, disk.handle());
  auto browser = *InstalledProtocol::Install(FormBrowser2Protocol::kGuid, nullptr);
  Enumerate();

  // Until the driver holds the device, the device is not its to repair.
  EXPECT_EQ(launcher().BootOptionLaunchByNumber(1), EFI_NOT_FOUND);
  EXPECT_EQ(driver.repairs, 0);

  void* fileSystem = nullptr;
  ASSERT_EQ(gBoot->OpenProtocol(disk.handle(), &SimpleFileSystemProtocol::kGuid, &fileSystem, engineImage_,
                                disk.handle(), 0x10),
            EFI_SUCCESS);
  EXPECT_EQ(launcher().BootOptionLaunchByNumber(1), EFI_SUCCESS);
  EXPECT_EQ(driver.repairs, 1);
  EXPECT_TRUE(started);
}

// A USB stick's descriptors: vendor 0x46F4, product 0x0001, mass storage by its interface, serial "SN1".
struct FakeUsbStick : UsbIoProtocol {
  FakeUsbStick() : UsbIoProtocol{} {
    GetDeviceDescriptor = [](UsbIoProtocol*, UsbDeviceDescriptor* device) EFIAPI -> Status {
      *device = {.idVendor = 0x46F4, .idProduct = 0x0001, .serialNumberString = 3};
      return EFI_SUCCESS;
    };
    GetSupportedLanguages = [](UsbIoProtocol*, uint16_t** languages, uint16_t* size) EFIAPI -> Status {
      static uint16_t english = 0x0409;
      *languages = &english;
      *size = sizeof(english);
      return EFI_SUCCESS;
    };
    GetStringDescriptor = [](UsbIoProtocol*, uint16_t, uint8_t, char16_t** text) EFIAPI -> Status {
      *text = PoolString(u"SN1")->release();
      return EFI_SUCCESS;
    };
  }
};

TEST_F(BootLaunchTest, AUsbOptionByClassOrIdentityBootsTheRemovableMediaFileOfTheMatchingStick) {
  HostVolume stick;
  FakeUsbStick usb;
  auto usbInstalled = *InstalledProtocol::Install(UsbIoProtocol::kGuid, &usb, stick.handle());
  auto diskIo = *InstalledProtocol::Install(kDiskIoProtocolGuid, nullptr, stick.handle());
  void* opened = nullptr;
  ASSERT_EQ(gBoot->OpenProtocol(stick.handle(), &kDiskIoProtocolGuid, &opened, engineImage_, stick.handle(), 0x10),
            EFI_SUCCESS);
  int started = 0;
  firmware.images().Register(FileDevicePath(stick.handle(), u"\\EFI\\BOOT\\BOOTX64.EFI"),
                             [&](Handle, SystemTable*) { return ++started, EFI_SUCCESS; });

  auto usbClass = [](uint16_t vendor, uint8_t deviceClass) {
    ByteWriter node;
    node.U16(vendor).U16(0xFFFF).U8(deviceClass).U8(0xFF).U8(0xFF);
    return OwnedDevicePath().Append(path_node::kUsbClass, node.View());
  };
  auto wwid = [](StringView serial) {
    ByteWriter node;
    node.U16(0).U16(0x46F4).U16(0x0001).Bytes(BytesOfElements(serial));
    return OwnedDevicePath().Append(kUsbWwidNode, node.View());
  };
  const struct {
    OwnedDevicePath path;
    Status expected;
  } cases[] = {
      {usbClass(0xFFFF, 0xFF), EFI_SUCCESS},  // every device
      {usbClass(0x46F4, 0x00), EFI_SUCCESS},   {usbClass(0x1234, 0xFF), EFI_NOT_FOUND},
      {usbClass(0xFFFF, 0x08), EFI_NOT_FOUND}, {wwid(u"SN1"), EFI_SUCCESS},
      {wwid(u"SN2"), EFI_NOT_FOUND},
  };
  int expectedStarts = 0;
  for (const auto& each : cases) {
    Seed(u"Boot0001", LoadOption(kActive, u"usb", each.path.bytes()));
    Enumerate();
    EXPECT_EQ(launcher().BootOptionLaunchByNumber(1), each.expected);
    expectedStarts += each.expected == EFI_SUCCESS;
    EXPECT_EQ(started, expectedStarts);
  }
}

TEST_F(BootLaunchTest, ALegacyOptionGoesToTheLegacyBiosUnlessItsGroupCannotBoot) {
  Target(1, "one");
  OwnedDevicePath bbs;
  bbs.Append(path_node::kBbs, std::vector<uint8_t>{2, 0, 0, 0, 'H', 0});
  Seed(u"Boot0002", LoadOption(kActive, u"legacy disk", bbs.bytes()));
  Seed(u"BootOrder", Order({2, 1}));
  Enumerate();
  ASSERT_TRUE(options.BootOptionFind(2)->legacy());

  needs.legacyGroupBootable = false;
  EXPECT_TRUE(launcher().LegacyOptionSkipped(2));
  EXPECT_EQ(launcher().LaunchAll(), EFI_SUCCESS);
  EXPECT_EQ(Ran(), (std::vector<std::string>{"one"}));
  EXPECT_EQ(std::count(needs.calls.begin(), needs.calls.end(), "legacy boot"), 0);

  needs.legacyGroupBootable = true;
  needs.legacyBootStatus = EFI_DEVICE_ERROR;
  EXPECT_EQ(launcher().LaunchAll(), EFI_SUCCESS);
  EXPECT_EQ(Ran(), (std::vector<std::string>{"one", "one"}));
  EXPECT_EQ(std::count(needs.calls.begin(), needs.calls.end(), "legacy boot"), 1);
  EXPECT_EQ(std::count(needs.calls.begin(), needs.calls.end(), "legacy failure box"), 1);
  EXPECT_FALSE(launcher().LegacyOptionSkipped(1));
}

TEST_F(BootLaunchTest, EveryLaunchSignalsReadyToBoot) {
  Target(1, "one");
  Enumerate();
  int readyToBoot = 0;
  auto group = *Event::InGroup(kReadyToBootGroup, Tpl::Callback, [&] { ++readyToBoot; });
  launcher().BootOptionLaunchByNumber(1);
  launcher().BootOptionLaunchByNumber(1);
  EXPECT_EQ(readyToBoot, 2);
}

}  // namespace
