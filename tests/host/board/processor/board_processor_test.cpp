// The board's processor services: the PCD values stand in front of the firmware's own database, which still answers
// every other token, and the answers of the hardware seam give the desktop package.
#include "board/processor/board_processor.h"

#include <gtest/gtest.h>

#include "tests/support/host_firmware.h"
#include "uefi/host/fake_machine.h"

namespace board {
namespace {

constexpr uint32_t kExtendedSignatureLeaf = 0x8000'0001;
constexpr size_t kFirmwareToken = 7;
constexpr uint32_t kFirmwareAnswer = 0x1234;
constexpr size_t kBoardVddioToken = 562;
constexpr size_t kBoardPptToken = 406;

// The firmware's database, which knows one token of its own.
uint16_t EFIAPI FirmwareGet16(size_t token) { return token == kFirmwareToken ? kFirmwareAnswer : 0xDEAD; }
uint32_t EFIAPI FirmwareGet32(size_t token) { return token == kFirmwareToken ? kFirmwareAnswer : 0xDEAD; }
uint8_t EFIAPI FirmwareGet8(size_t) { return 0x5A; }

TEST(BoardProcessor, ThePcdValuesStandBeforeTheFirmwaresDatabase) {
  HostFirmware firmware;
  PcdProtocol firmwarePcd{.Get8 = FirmwareGet8, .Get16 = FirmwareGet16, .Get32 = FirmwareGet32};
  Handle handle = nullptr;
  ASSERT_EQ(gBoot->InstallProtocolInterface(&handle, &PcdProtocol::kGuid, InterfaceType::Native, &firmwarePcd),
            EFI_SUCCESS);
  HardwareAnswers hardware;
  auto processor = BoardProcessor::Start(hardware);
  ASSERT_TRUE(processor);

  auto* pcd = LocateProtocol<PcdProtocol>();
  ASSERT_NE(pcd, nullptr);
  EXPECT_NE(pcd, &firmwarePcd);
  EXPECT_EQ(pcd->Get16(kBoardVddioToken), 1200);
  EXPECT_EQ(pcd->Get32(kBoardPptToken), 142u);
  EXPECT_EQ(pcd->Get16(kFirmwareToken), kFirmwareAnswer);
  EXPECT_EQ(pcd->Get32(kFirmwareToken), kFirmwareAnswer);
  EXPECT_EQ(pcd->Get8(kFirmwareToken), 0x5A);

  // Gone with the board: the firmware's own table is back.
  processor->reset();
  EXPECT_EQ(LocateProtocol<PcdProtocol>(), &firmwarePcd);
}

TEST(BoardProcessor, TheSignatureLeafReportsTheDesktopPackage) {
  HostFirmware firmware;
  HostMachine().cpuid[{kExtendedSignatureLeaf, 0}] = {0x0087'0F10, 0x7000'0000, 0, 0};
  HardwareAnswers hardware;
  auto installed = InstalledProtocol::Install(hardware.protocol());
  ASSERT_TRUE(installed);
  HardwareSeamReset();
  auto processor = BoardProcessor::Start(hardware);
  ASSERT_TRUE(processor);
  const CpuidResult answer = Cpuid(kExtendedSignatureLeaf);
  EXPECT_EQ(answer.eax, 0x0087'0F10u);
  EXPECT_EQ(answer.ebx >> 28, 2u);
  EXPECT_EQ(MsrRead(0xC001'0292), 0u);
  processor->reset();
  HostMachine().Clear();
  HardwareSeamReset();
}

}  // namespace
}  // namespace board
