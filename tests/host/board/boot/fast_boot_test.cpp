// The board's fast path boots the first option of BootOrder with BootCurrent naming it.
#include "board/boot/fast_boot.h"

#include <gtest/gtest.h>

#include "tests/support/host_firmware.h"
#include "tests/support/host_variables.h"
#include "uefi/variable.h"

namespace {

std::vector<uint8_t> LoadOption(const OwnedDevicePath& path) {
  ByteWriter out;
  out.U32(1).U16(static_cast<uint16_t>(path.bytes().size())).Utf16String(u"Option").Bytes(path.bytes());
  return out.Take();
}

TEST(BoardFastBoot, BootsTheFirstOptionOfBootOrder) {
  HostFirmware firmware;
  const Handle image = firmware.StartDriver([](Handle, SystemTable*) { return EFI_SUCCESS; }).image;
  auto fast = board::FastBoot::Start(image);
  ASSERT_TRUE(fast);
  auto* protocol = LocateProtocol<FastBootProtocol>();
  ASSERT_NE(protocol, nullptr);
  EXPECT_EQ(protocol->Boot(), EFI_NOT_FOUND) << "no BootOrder";

  std::vector<std::string> started;
  const OwnedDevicePath first = FileDevicePath(nullptr, u"\\first.efi");
  const OwnedDevicePath second = FileDevicePath(nullptr, u"\\second.efi");
  firmware.images().Register(first, [&](Handle, SystemTable*) {
    const auto current = Variable{u"BootCurrent", kGlobalVariableGuid}.ReadAs<uint16_t>();
    started.push_back(current && *current == 0x12 ? "first as Boot0012" : "first without BootCurrent");
    return EFI_ABORTED;
  });
  firmware.images().Register(second, [&](Handle, SystemTable*) {
    started.push_back("second");
    return EFI_SUCCESS;
  });
  auto& variables = firmware.variables();
  variables.Seed(u"Boot0012", kGlobalVariableGuid, kVariableNvBootRuntime, LoadOption(first));
  variables.Seed(u"Boot0003", kGlobalVariableGuid, kVariableNvBootRuntime, LoadOption(second));
  const std::vector<uint16_t> order{0x12, 3};
  variables.Seed(u"BootOrder", kGlobalVariableGuid, kVariableNvBootRuntime, BytesOfElements(order));
  EXPECT_EQ(protocol->Boot(), EFI_ABORTED) << "the option's own status";
  EXPECT_EQ(started, std::vector<std::string>{"first as Boot0012"});

  variables.Seed(u"Boot0012", kGlobalVariableGuid, kVariableNvBootRuntime, std::vector<uint8_t>{1, 0, 0});
  EXPECT_EQ(protocol->Boot(), EFI_NOT_FOUND) << "a first option that does not parse";
  EXPECT_EQ(started.size(), 1u);
}

}  // namespace
