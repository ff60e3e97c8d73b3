// Accesses through the seam reach the board's devices first and the machine for everything else.
#include "board/devices/hardware_answers.h"

#include <gtest/gtest.h>

#include "uefi/host/fake_machine.h"
#include "uefi/system_table.h"

namespace {

// A CMOS-like index and data pair that the machine lacks, and a made-up processor leaf.
class FakeDevice : public BoardDevice {
 public:
  std::optional<uint32_t> PortIn(uint16_t port, PortWidth) override {
    if (port == kData) return data[index];
    return std::nullopt;
  }
  bool PortOut(uint16_t port, PortWidth, uint32_t value) override {
    if (port == kIndex)
      index = static_cast<uint8_t>(value);
    else if (port == kData)
      data[index] = static_cast<uint8_t>(value);
    else
      return false;
    return true;
  }
  std::optional<CpuidResult> Cpuid(uint32_t leaf, uint32_t) override {
    if (leaf == kLeaf) return CpuidResult{1, 2, 3, 4};
    return std::nullopt;
  }
  bool MemoryRead(PhysicalAddress address, MutableBytes out) override {
    if (address != kWindow) return false;
    for (uint8_t& byte : out) byte = 0xAB;
    return true;
  }

  static constexpr uint16_t kIndex = 0x70;
  static constexpr uint16_t kData = 0x71;
  static constexpr uint32_t kLeaf = 0x4000'0010;
  static constexpr PhysicalAddress kWindow = 0xFED0'0000;
  uint8_t index = 0;
  uint8_t data[256] = {};
};

HardwareAnswerProtocol* gInstalled;

Status EFIAPI LocateInstalled(const Guid* guid, void*, void** interface) {
  if (!gInstalled || *guid != HardwareAnswerProtocol::kGuid) return EFI_NOT_FOUND;
  *interface = gInstalled;
  return EFI_SUCCESS;
}

class HardwareSeamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HostMachine().Clear();
    HardwareSeamReset();
    boot.LocateProtocol = LocateInstalled;
    previousBoot = std::exchange(gBoot, &boot);
  }
  void TearDown() override {
    gBoot = previousBoot;
    gInstalled = nullptr;
    HardwareSeamReset();
  }

  BootServices boot{};
  BootServices* previousBoot = nullptr;
};

TEST_F(HardwareSeamTest, WithoutTheBoardEveryAccessReachesTheMachine) {
  HostMachine().ports[0x64] = 0x1D;
  HostMachine().msrs[0x10] = 0x1234'5678'9ABC;
  EXPECT_EQ(PortIn8(0x64), 0x1D);
  PortOut8(0x80, 0x55);
  EXPECT_EQ(HostMachine().portWrites, (std::vector<FakeMachine::PortWrite>{{0x80, PortWidth::Byte, 0x55}}));
  EXPECT_EQ(MsrRead(0x10), 0x1234'5678'9ABCu);
  PhysicalWriteAs<uint32_t>(0xB000'0000, 0x8086'1234);
  EXPECT_EQ(PhysicalReadAs<uint16_t>(0xB000'0002), 0x8086);
}

TEST_F(HardwareSeamTest, TheBoardsDevicesAnswerFirstAndTheRestGoesToTheMachine) {
  FakeDevice device;
  HardwareAnswers answers;
  answers.Add(device);
  gInstalled = &answers.protocol();

  PortOut8(FakeDevice::kIndex, 0x0E);
  PortOut8(FakeDevice::kData, 0x42);
  EXPECT_EQ(device.data[0x0E], 0x42);
  EXPECT_EQ(PortIn8(FakeDevice::kData), 0x42);
  EXPECT_TRUE(HostMachine().portWrites.empty());

  PortOut8(0xCF9, 0x0E);
  EXPECT_EQ(HostMachine().portWrites, (std::vector<FakeMachine::PortWrite>{{0xCF9, PortWidth::Byte, 0x0E}}));

  EXPECT_EQ(Cpuid(FakeDevice::kLeaf), (CpuidResult{1, 2, 3, 4}));
  HostMachine().cpuid[{1, 0}] = {0x00A7'0F10, 0, 0, 0};
  EXPECT_EQ(Cpuid(1).eax, 0x00A7'0F10u);

  EXPECT_EQ(PhysicalReadAs<uint32_t>(FakeDevice::kWindow), 0xABAB'ABABu);
  HostMachine().memory[0x1000] = 7;
  EXPECT_EQ(PhysicalReadAs<uint8_t>(0x1000), 7);
  MsrWrite(0xC000'0100, 99);
  EXPECT_EQ(HostMachine().msrs[0xC000'0100], 99u);
}

TEST_F(HardwareSeamTest, FindsTheBoardWhenItArrivesAfterTheFirstAccess) {
  HostMachine().ports[FakeDevice::kData] = 0x11;
  EXPECT_EQ(PortIn8(FakeDevice::kData), 0x11);

  FakeDevice device;
  device.data[0] = 0x22;
  HardwareAnswers answers;
  answers.Add(device);
  gInstalled = &answers.protocol();
  EXPECT_EQ(PortIn8(FakeDevice::kData), 0x22);
}

}  // namespace
