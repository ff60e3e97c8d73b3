#include "board/loader/loader.h"

#include <gtest/gtest.h>

#include "board/loader/board_volume.h"
#include "tests/support/host_firmware.h"
#include "uefi/format.h"
#include "uefi/handles.h"
#include "uefi/variable.h"

// The host build links no volume into the loader.
Bytes loader::BoardVolume() { return {}; }

namespace loader {
namespace {

// A system table that holds only configuration tables, and a DXE services table whose Dispatch follows a script.
class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = gSystem;
    dispatchResults_.clear();
    dispatchCalls_ = 0;
    dxe_.Dispatch = &ScriptedDispatch;
  }
  void TearDown() override { gSystem = saved_; }

  void UseTables(std::vector<ConfigurationTable> tables) {
    tables_ = std::move(tables);
    system_.numberOfTableEntries = tables_.size();
    system_.configurationTable = tables_.data();
    gSystem = &system_;
  }

  static Status EFIAPI ScriptedDispatch() {
    const size_t call = dispatchCalls_++;
    return call < dispatchResults_.size() ? dispatchResults_[call] : EFI_NOT_FOUND;
  }

  static inline std::vector<Status> dispatchResults_;
  static inline size_t dispatchCalls_ = 0;
  DxeServices dxe_{};

 private:
  SystemTable* saved_ = nullptr;
  SystemTable system_{};
  std::vector<ConfigurationTable> tables_;
};

TEST_F(LoaderTest, FindsTheDxeServicesAmongTheConfigurationTables) {
  int other = 0;
  UseTables({{"EE4E5898-3914-4259-9D6E-DC7BD79403CF"_guid, &other}, {DxeServices::kTableGuid, &dxe_}});
  EXPECT_EQ(FindDxeServices(), &dxe_);
  UseTables({{"EE4E5898-3914-4259-9D6E-DC7BD79403CF"_guid, &other}});
  EXPECT_EQ(FindDxeServices(), nullptr);
}

TEST_F(LoaderTest, DispatchesUntilARoundStartsNothing) {
  dispatchResults_ = {EFI_SUCCESS, EFI_SUCCESS, EFI_SUCCESS, EFI_NOT_FOUND, EFI_SUCCESS};
  EXPECT_EQ(DispatchAll(dxe_), 3u);
  EXPECT_EQ(dispatchCalls_, 4u);

  dispatchCalls_ = 0;
  dispatchResults_ = {EFI_ALREADY_STARTED};
  EXPECT_EQ(DispatchAll(dxe_), 0u);
  EXPECT_EQ(dispatchCalls_, 1u);
}

TEST_F(LoaderTest, ADispatchThatNeverEndsIsCutOff) {
  dispatchResults_.assign(kMaxDispatchRounds * 2, EFI_SUCCESS);
  EXPECT_EQ(DispatchAll(dxe_), kMaxDispatchRounds);
  EXPECT_EQ(dispatchCalls_, kMaxDispatchRounds);
}

OwnedDevicePath PciPath(uint8_t device) {
  const uint8_t pci[] = {0, device};
  return std::move(OwnedDevicePath().Append(path_node::kPci, pci));
}

TEST(LoaderPaths, AConsoleVariableSplitsIntoItsInstancesUpToAMalformedNode) {
  const OwnedDevicePath first = PciPath(1), second = PciPath(2);
  const Bytes firstNode = first.bytes().first(first.bytes().size() - sizeof(DevicePath));
  const Bytes secondNode = second.bytes().first(second.bytes().size() - sizeof(DevicePath));
  const uint8_t endInstance[] = {0x7F, 0x01, 4, 0};
  const uint8_t end[] = {0x7F, 0xFF, 4, 0};
  const uint8_t tooShort[] = {0x01, 0x01, 2, 0};
  const uint8_t beyondTheBytes[] = {0x01, 0x01, 40, 0, 0, 0};
  const auto joined = [](std::initializer_list<Bytes> parts) {
    ByteWriter out;
    for (Bytes part : parts) out.Bytes(part);
    return out.Take();
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::vector<OwnedDevicePath> instances;
  };
  const Case cases[] = {
      {"two instances", joined({firstNode, endInstance, secondNode, end}), {first, second}},
      {"one instance", joined({firstNode, end}), {first}},
      {"nothing after the end", joined({firstNode, end, secondNode, end}), {first}},
      {"no end node", joined({firstNode, endInstance, secondNode}), {first}},
      {"a node shorter than its header", joined({firstNode, endInstance, tooShort, secondNode, end}), {first}},
      {"a node longer than the bytes", joined({firstNode, endInstance, beyondTheBytes}), {first}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(PathInstances(c.bytes), c.instances) << c.what;
}

// Boot options in the firmware's variables and devices whose paths the firmware can find.
class LoaderBootPathsTest : public ::testing::Test {
 protected:
  void OptionWrite(uint16_t number, const OwnedDevicePath& path) {
    ByteWriter option;
    option.U32(1).U16(static_cast<uint16_t>(path.bytes().size())).Utf16String(u"Disk").Bytes(path.bytes());
    const String name = StrFormat(StringView(u"Boot%04X"), number);
    ASSERT_EQ(Variable(name.c_str(), kGlobalVariableGuid).Write(kVariableNvBootRuntime, option.View()), EFI_SUCCESS);
  }
  void OrderWrite(std::vector<uint16_t> order) {
    ASSERT_EQ(Variable(u"BootOrder", kGlobalVariableGuid).Write(kVariableNvBootRuntime, BytesOfElements(order)),
              EFI_SUCCESS);
  }
  void DeviceAdd(const OwnedDevicePath& path) {
    devices_.push_back(*InstalledProtocol::Install(DevicePath::kGuid, const_cast<DevicePath*>(path.get())));
  }

  HostFirmware firmware_;
  std::vector<InstalledProtocol> devices_;
};

TEST_F(LoaderBootPathsTest, OptionsWhoseDevicesAreThereNeedNoSearchOfEveryDevice) {
  const OwnedDevicePath disk = PciPath(3), gone = PciPath(4);
  DeviceAdd(disk);
  OptionWrite(1, gone);
  OrderWrite({1});
  EXPECT_FALSE(BootPathsConnect()) << "the only option leads nowhere";

  OptionWrite(2, FileDevicePath(devices_[0].handle(), u"\\EFI\\BOOT\\BOOTX64.EFI"));
  EXPECT_FALSE(BootPathsConnect()) << "an option outside BootOrder is not looked at";
  ASSERT_EQ(Variable(u"BootNext", kGlobalVariableGuid).Write(kVariableNvBootRuntime, BytesOf(uint16_t{2})),
            EFI_SUCCESS);
  EXPECT_TRUE(BootPathsConnect()) << "BootNext leads to the disk";
  OrderWrite({1, 7, 2});
  EXPECT_TRUE(BootPathsConnect()) << "a later entry leads to the disk";
}

}  // namespace
}  // namespace loader
