#include "engine/boot/boot_options.h"

#include "tests/host/engine/boot/boot_fixture.h"
#include "tests/support/host_block_device.h"

namespace {

using namespace boot_test;

constexpr uint32_t kActive = load_option::kActive;
constexpr uint32_t kInactive = 0;
constexpr Guid kOtherVendor = "9A5C2E71-3B0D-4F8E-A6C4-1D7E0B2F9C35"_guid;

class BootOptionsTest : public BootFixture {
 protected:
  std::vector<uint16_t> Numbers() {
    std::vector<uint16_t> numbers;
    for (const BootOption& option : options.bootOptions()) numbers.push_back(option.number);
    return numbers;
  }

  std::vector<uint8_t> KeyOption(uint32_t keyData, uint32_t crc, uint16_t option, std::vector<uint32_t> keys) {
    ByteWriter out;
    out.U32(keyData).U32(crc).U16(option);
    for (uint32_t key : keys) out.U32(key);
    return out.Take();
  }
  uint32_t CrcOf(Bytes bytes) {
    uint32_t crc = 0;
    gBoot->CalculateCrc32(bytes.data(), bytes.size(), &crc);
    return crc;
  }
};

TEST_F(BootOptionsTest, RewritesBootOrderWithExistingActiveOptionsFirstAndInactiveOnesLast) {
  SeedOption(1, kActive, u"one");
  SeedOption(2, kActive, u"two");
  SeedOption(3, kInactive, u"three");
  // 7 names no option and goes; 3 is inactive and loses its place.
  Seed(u"BootOrder", Order({3, 7, 1}));

  ASSERT_EQ(options.BootOptionsEnumerate(), EFI_SUCCESS);
  EXPECT_EQ(Stored(u"BootOrder"), Order({1, 2, 3}));
  EXPECT_EQ(firmware.variables().Find(u"BootOrder", kGlobalVariableGuid)->attributes, kVariableNvBootRuntime);
  EXPECT_EQ(Stored(u"BootManager", kBootManagerVariable.vendor), Order({3}));
  EXPECT_EQ(Stored(u"BootNowCount", kBootNowCountVariable.vendor), Order({3}));
  EXPECT_EQ(needs.calls, (std::vector<std::string>{"legacy order", "reload 7", "reload 8", "reload 23"}));
  EXPECT_TRUE(options.OptionSwitchedOff(OrderKind::Boot, 3));
  EXPECT_FALSE(options.OptionSwitchedOff(OrderKind::Boot, 1));
  EXPECT_EQ(options.OrderDisabledMarker(OrderKind::Boot), 0xFFFF);
}

TEST_F(BootOptionsTest, WithoutOptionsTheOrdersAreDeletedAndTheCountsAreZero) {
  Seed(u"BootOrder", Order({1}));
  Seed(u"DriverOrder", Order({1}));
  ASSERT_EQ(options.BootOptionsEnumerate(), EFI_SUCCESS);
  EXPECT_FALSE(Exists(u"BootOrder"));
  EXPECT_FALSE(Exists(u"DriverOrder"));
  EXPECT_EQ(Stored(u"BootManager", kBootManagerVariable.vendor), Order({0}));
  EXPECT_EQ(Stored(u"DriverManager", kDriverManagerVariable.vendor), Order({0}));
}

TEST_F(BootOptionsTest, DriverOptionsGetTheirOwnOrder) {
  Seed(u"Driver0004", LoadOption(kInactive, u"four", TargetPath(u"d4").bytes()));
  Seed(u"Driver0002", LoadOption(kActive, u"two", TargetPath(u"d2").bytes()));
  ASSERT_EQ(options.BootOptionsEnumerate(), EFI_SUCCESS);
  EXPECT_EQ(Stored(u"DriverOrder"), Order({2, 4}));
  EXPECT_EQ(options.driverOptions().size(), 2u);
  EXPECT_NE(options.DriverOptionFind(4), nullptr);
  EXPECT_EQ(options.BootOptionFind(4), nullptr);
}

TEST_F(BootOptionsTest, NamesMatchWithoutCaseOnlyAtTheirLengthAndOnlyUnderTheGlobalVendor) {
  SeedOption(1, kActive, u"one");
  Seed(u"boot0002", LoadOption(kActive, u"two", TargetPath(u"two").bytes()));
  Seed(u"BOOT000A", LoadOption(kActive, u"ten", TargetPath(u"ten").bytes()));
  Seed(u"Boot00003", LoadOption(kActive, u"too long", TargetPath(u"x").bytes()));
  Seed(u"Boot00G3", LoadOption(kActive, u"not hex", TargetPath(u"x").bytes()));
  // Another program's variable of the same name is not a second Boot0001.
  Seed(u"Boot0001", LoadOption(kActive, u"other", TargetPath(u"x").bytes()), kOtherVendor);
  Seed(u"Boot0005", LoadOption(kActive, u"only other", TargetPath(u"x").bytes()), kOtherVendor);

  ASSERT_EQ(options.BootOptionsEnumerate(), EFI_SUCCESS);
  EXPECT_EQ(Numbers(), (std::vector<uint16_t>{1, 2, 10}));
  EXPECT_EQ(Stored(u"BootOrder"), Order({1, 2, 10}));
}

TEST_F(BootOptionsTest, MalformedOptionsArePassedOverAndTheRestKept) {
  SeedOption(1, kActive, u"good", BytesOf(uint32_t{0xC0FFEE}));
  // A description without its terminator, and a path list longer than the variable.
  Seed(u"Boot0002", std::vector<uint8_t>{1, 0, 0, 0, 4, 0, 'a', 0, 'b', 0});
  std::vector<uint8_t> longPath = LoadOption(kActive, u"long", TargetPath(u"x").bytes());
  longPath[load_option::kFilePathLengthOffset] = 0xFF;
  Seed(u"Boot0003", longPath);
  Seed(u"Boot0004", std::vector<uint8_t>{1, 0});
  SeedOption(5, kActive, u"also good");
  Seed(u"BootOrder", Order({2, 3, 5, 1}));

  ASSERT_EQ(options.BootOptionsEnumerate(), EFI_SUCCESS);
  EXPECT_EQ(Numbers(), (std::vector<uint16_t>{1, 5}));
  EXPECT_EQ(Stored(u"BootOrder"), Order({5, 1}));
  const BootOption& good = *options.BootOptionFind(1);
  EXPECT_EQ(good.name, u"good");
  EXPECT_TRUE(BytesEqual(good.devicePath, TargetPath(u"good").bytes()));
  EXPECT_TRUE(BytesEqual(good.optionalData, BytesOf(uint32_t{0xC0FFEE})));
  EXPECT_TRUE(options.BootOptionFind(5)->optionalData.empty());
}

TEST_F(BootOptionsTest, TheMarkerIsTheHighestNumberThatNoOptionUses) {
  SeedOption(0xFFFF, kActive, u"a");
  SeedOption(0xFFFE, kActive, u"b");
  Seed(u"DriverFFFF", LoadOption(kActive, u"c", TargetPath(u"c").bytes()));
  ASSERT_EQ(options.BootOptionsEnumerate(), EFI_SUCCESS);
  EXPECT_EQ(options.OrderDisabledMarker(OrderKind::Boot), 0xFFFD);
  EXPECT_EQ(options.OrderDisabledMarker(OrderKind::Driver), 0xFFFE);
}

TEST_F(BootOptionsTest, ABootOrderThatNamesAnOptionTwiceNamesItOnce) {
  SeedOption(1, kActive, u"one");
  SeedOption(2, kActive, u"two");
  Seed(u"BootOrder", Order({2, 2, 1, 2}));
  ASSERT_EQ(options.BootOptionsEnumerate(), EFI_SUCCESS);
  EXPECT_EQ(Stored(u"BootOrder"), Order({2, 1}));
}

TEST_F(BootOptionsTest, TheFastBootFlowTakesOnlyTheFirstBootOrderEntryAndRewritesNothing) {
  SeedOption(1, kActive, u"one");
  SeedOption(2, kActive, u"two");
  Seed(u"Driver0001", LoadOption(kActive, u"driver", TargetPath(u"d").bytes()));
  Seed(u"BootOrder", Order({2, 1, 9}));
  firmware.variables().Seed(u"BootFlow", kBootFlowVariableGuid, kVariableBootAccess, BytesOf(kBootFlowFastBoot));

  ASSERT_EQ(options.BootOptionsEnumerate(), EFI_SUCCESS);
  EXPECT_EQ(Numbers(), (std::vector<uint16_t>{2}));
  EXPECT_TRUE(options.driverOptions().empty());
  EXPECT_EQ(Stored(u"BootOrder"), Order({2, 1, 9}));
  EXPECT_TRUE(needs.calls.empty());
}

TEST_F(BootOptionsTest, WithoutCollationNothingIsEnumerated) {
  SeedOption(1, kActive, u"one");
  collationInstalled.Uninstall();
  EXPECT_EQ(options.BootOptionsEnumerate(), EFI_NOT_FOUND);
  EXPECT_TRUE(options.bootOptions().empty());
  EXPECT_TRUE(Exists(u"Boot0001"));
}

TEST_F(BootOptionsTest, KeyOptionsNeedTheCrcOfTheirBootOptionAndAllTheirKeys) {
  SeedOption(1, kActive, u"one");
  const uint32_t crc = CrcOf(Stored(u"Boot0001"));
  constexpr uint32_t kShiftAndAlt = 1u << 8 | 1u << 10;
  constexpr uint32_t kTwoKeys = 2u << key_option::kKeyCountShift;
  // Scan code 0x0C (F2) with the character 'a', then 0x01 with 'B'.
  Seed(u"Key0000", KeyOption(kShiftAndAlt | kTwoKeys, crc, 1, {0x0061000C, 0x00420001}));
  Seed(u"Key0001", KeyOption(0, crc + 1, 1, {}));               // the option changed since
  Seed(u"Key0002", KeyOption(0, crc, 7, {}));                   // no such option
  Seed(u"Key0003", KeyOption(kTwoKeys, crc, 1, {0x0061000C}));  // shorter than its count
  Seed(u"key0004", KeyOption(0, crc, 1, {}));
  // An option whose path runs past its end is no option, and a key with its right CRC starts nothing.
  const std::vector<uint8_t> malformed = {1, 0, 0, 0, 0x16, 0, 'x', 0, 0, 0, 0x7F, 0xFF, 4, 0};
  Seed(u"Boot0005", malformed);
  Seed(u"Key0005", KeyOption(0, CrcOf(malformed), 5, {}));

  ASSERT_EQ(options.BootOptionsEnumerate(), EFI_SUCCESS);
  ASSERT_EQ(options.keyOptions().size(), 2u);
  const ::KeyOption& key = options.keyOptions()[0];
  EXPECT_EQ(key.scanCode, 0x0D);
  EXPECT_EQ(key.unicodeChar, 0x63);
  EXPECT_EQ(key.shiftState, 0x80000000u | 0x3 | 0x30);
  EXPECT_EQ(key.optionNumber, 1);
  EXPECT_EQ(key.optionCrc, crc);
  EXPECT_EQ(options.keyOptions()[1].shiftState, 0x80000000u);
}

TEST_F(BootOptionsTest, LoadingKeyOptionsAnnouncesThemAndKeepsTheSupportAttributes) {
  SeedOption(1, kActive, u"one");
  Seed(u"Key0000", KeyOption(0, CrcOf(Stored(u"Boot0001")), 1, {}));
  options.BootKeyOptionsLoad();
  EXPECT_EQ(options.keyOptions().size(), 1u);
  const HostVariable* support = firmware.variables().Find(u"BootOptionSupport", kGlobalVariableGuid);
  ASSERT_NE(support, nullptr);
  EXPECT_EQ(support->data, Order({1, 0}));
  EXPECT_EQ(support->attributes, kVariableBootRuntime);

  firmware.variables().Seed(u"BootOptionSupport", kGlobalVariableGuid, kVariableNvBootRuntime,
                            BytesOf(uint32_t{0x302}));
  options.BootKeyOptionsLoad();
  support = firmware.variables().Find(u"BootOptionSupport", kGlobalVariableGuid);
  EXPECT_EQ(support->data, Order({0x303, 0}));
  EXPECT_EQ(support->attributes, kVariableNvBootRuntime);

  // Without the firmware's collation the names still match without case, and only those names.
  collationInstalled.Uninstall();
  Seed(u"KEY0001", KeyOption(0, CrcOf(Stored(u"Boot0001")), 1, {}));
  Seed(u"Key000G", KeyOption(0, CrcOf(Stored(u"Boot0001")), 1, {}));
  Seed(u"Key0002", KeyOption(0, CrcOf(Stored(u"Boot0001")), 1, {}), kOtherVendor);
  options.BootKeyOptionsLoad();
  EXPECT_EQ(options.keyOptions().size(), 2u);
}

TEST_F(BootOptionsTest, AnOptionOnAUsbDiskTellsTheDiskSize) {
  OwnedDevicePath diskPath;
  diskPath.Append(path_node::kPci, std::vector<uint8_t>{0, 0x1D});
  diskPath.Append(path_node::kUsb, std::vector<uint8_t>{1, 0});
  HostBlockDevice disk({.blockSize = 512, .blocks = 8192, .path = diskPath});
  OwnedDevicePath filePath = diskPath;
  filePath.Append(FileDevicePath(nullptr, u"\\EFI\\BOOT\\BOOTX64.EFI"));
  Seed(u"Boot0001", LoadOption(kActive, u"USB stick   ", filePath.bytes()));
  SeedOption(2, kActive, u"not a disk ");

  ASSERT_EQ(options.BootOptionsEnumerate(), EFI_SUCCESS);
  EXPECT_EQ(options.BootOptionFind(1)->name, u"USB stick (4MB) ");
  EXPECT_EQ(options.BootOptionFind(2)->name, u"not a disk ");

  disk.RemoveMedia();
  ASSERT_EQ(options.BootOptionsEnumerate(), EFI_SUCCESS);
  EXPECT_EQ(options.BootOptionFind(1)->name, u"USB stick   ");
}

TEST_F(BootOptionsTest, AnOptionOnAPartitionTellsTheSizeOfItsWholeDisk) {
  OwnedDevicePath diskPath;
  diskPath.Append(path_node::kPci, std::vector<uint8_t>{0, 0x1F});
  diskPath.Append(path_node::kSata, std::vector<uint8_t>{0, 0, 0xFF, 0xFF, 0, 0});
  HostBlockDevice disk({.blockSize = 512, .blocks = 8192, .path = diskPath});
  OwnedDevicePath partitionPath = diskPath;
  partitionPath.Append(path_node::kHardDrive, std::vector<uint8_t>(38, 0));
  HostBlockDevice partition({.blockSize = 512, .blocks = 2048, .path = partitionPath});
  partition.protocol().media->logicalPartition = true;
  OwnedDevicePath filePath = partitionPath;
  filePath.Append(FileDevicePath(nullptr, u"\\EFI\\BOOT\\BOOTX64.EFI"));
  Seed(u"Boot0001", LoadOption(kActive, u"SATA disk", filePath.bytes()));

  ASSERT_EQ(options.BootOptionsEnumerate(), EFI_SUCCESS);
  EXPECT_EQ(options.BootOptionFind(1)->name, u"SATA disk (4MB) ");
}

TEST(LoadOptionParse, OptionNumbersAreFourHexDigits) {
  EXPECT_EQ(OptionNumberOf(u"Boot000A", 4), 10);
  EXPECT_EQ(OptionNumberOf(u"bootffff", 4), 0xFFFF);
  EXPECT_EQ(OptionNumberOf(u"Boot00A", 4), std::nullopt);
  EXPECT_EQ(OptionNumberOf(u"Boot0x0A", 4), std::nullopt);
}

}  // namespace
