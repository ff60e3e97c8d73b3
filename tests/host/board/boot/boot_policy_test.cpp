#include "board/boot/boot_policy.h"

#include <gtest/gtest.h>

#include "tests/support/host_firmware.h"
#include "tests/support/host_volume.h"
#include "uefi/variable.h"

namespace {

std::vector<uint8_t> LoadOption(StringView description, const OwnedDevicePath& path) {
  ByteWriter out;
  out.U32(1).U16(static_cast<uint16_t>(path.bytes().size())).Utf16String(description).Bytes(path.bytes());
  return out.Take();
}

std::vector<uint16_t> BootOrder(HostFirmware& firmware) {
  const HostVariable* order = firmware.variables().Find(u"BootOrder", kGlobalVariableGuid);
  return order ? ElementsOf<uint16_t>(order->data) : std::vector<uint16_t>{};
}

TEST(BoardBootPolicy, DropsTheFirmwaresMenuAndKeysAndKeepsOneOptionForEachDiskWithTheLoader) {
  HostFirmware firmware;
  HostVolume stick;
  stick.WriteFile(board::kRemovableMediaLoader, std::vector<uint8_t>{'M', 'Z'});
  HostVolume empty({.label = u"EMPTY"});
  empty.WriteFile(u"\\readme.txt", std::vector<uint8_t>{'x'});

  OwnedDevicePath menu;
  menu.Append(path_node::kFirmwareVolume, std::vector<uint8_t>(16, 0xA1));
  menu.Append(path_node::kFirmwareFile, std::vector<uint8_t>(16, 0x46));
  auto& variables = firmware.variables();
  variables.Seed(u"Boot0000", kGlobalVariableGuid, kVariableNvBootRuntime, LoadOption(u"UiApp", menu));
  const OwnedDevicePath other = FileDevicePath(nullptr, u"\\kept.efi");
  variables.Seed(u"Boot0001", kGlobalVariableGuid, kVariableNvBootRuntime, LoadOption(u"kept", other));
  // Keys that start the menu (Boot0000), and one that another program made for Boot0001.
  variables.Seed(u"Key0000", kGlobalVariableGuid, kVariableNvBootRuntime, std::vector<uint8_t>(14));
  variables.Seed(u"Key0001", kGlobalVariableGuid, kVariableNvBootRuntime, std::vector<uint8_t>(10));
  std::vector<uint8_t> otherKey(14);
  otherKey[8] = 1;
  variables.Seed(u"Key0002", kGlobalVariableGuid, kVariableNvBootRuntime, otherKey);
  const std::vector<uint16_t> order{0, 1};
  variables.Seed(u"BootOrder", kGlobalVariableGuid, kVariableNvBootRuntime, BytesOfElements(order));

  const board::BootPolicyResult first = board::BootOptionsPrepare();
  EXPECT_EQ(first.dropped, 3u);
  EXPECT_EQ(first.added, 1u);
  EXPECT_EQ(variables.Find(u"Key0000", kGlobalVariableGuid), nullptr);
  EXPECT_EQ(variables.Find(u"Key0001", kGlobalVariableGuid), nullptr);
  EXPECT_NE(variables.Find(u"Key0002", kGlobalVariableGuid), nullptr);
  ASSERT_NE(variables.Find(u"Boot0001", kGlobalVariableGuid), nullptr);
  // The stick gets the lowest number above the firmware's menu that is free, after the options that stay.
  EXPECT_EQ(variables.Find(u"Boot0000", kGlobalVariableGuid), nullptr);
  const HostVariable* added = variables.Find(u"Boot0002", kGlobalVariableGuid);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->data, LoadOption(u"Disk 1", FileDevicePath(stick.handle(), board::kRemovableMediaLoader)));
  EXPECT_EQ(BootOrder(firmware), (std::vector<uint16_t>{1, 2}));

  // The next start finds its option and changes nothing.
  const board::BootPolicyResult second = board::BootOptionsPrepare();
  EXPECT_EQ(second.dropped, 0u);
  EXPECT_EQ(second.added, 0u);
  EXPECT_EQ(BootOrder(firmware), (std::vector<uint16_t>{1, 2}));
}

}  // namespace
