// The board's information services as the setup's pages reach them: by protocol, with the units they promise.
#include "board/monitor/board_sensors.h"

#include <gtest/gtest.h>

#include "protocols/board_stores.h"
#include "tests/host/board/monitor/sensors_rig.h"
#include "tests/support/host_firmware.h"
#include "uefi/handles.h"
#include "uefi/hardware.h"
#include "uefi/host/fake_machine.h"

namespace {

class BoardSensorsTest : public testing::Test {
 protected:
  HostFirmware firmware_;
  SensorsRig rig_;
  std::unique_ptr<BoardSensors>& sensors_ = rig_.sensors;
};

TEST_F(BoardSensorsTest, TheHardwareMonitorReadsTheChipByRegister) {
  auto* monitor = LocateProtocol<HardwareMonitorProtocol>();
  ASSERT_NE(monitor, nullptr);
  uint32_t value = 0;
  ASSERT_EQ(monitor->ReadTemperature(monitor, monitor_reg::kCpuTemperature, &value), EFI_SUCCESS);
  EXPECT_EQ(value, sensors_->chip().TemperatureTenths(true));
  ASSERT_EQ(monitor->ReadFanSpeed(monitor, monitor_reg::kChassis2Fan, &value), EFI_SUCCESS);
  EXPECT_EQ(value, sensors_->chip().FanRpm(MonitorChip::Fan::Chassis2));
  ASSERT_EQ(monitor->ReadVoltage(monitor, monitor_reg::kRail5v, &value), EFI_SUCCESS);
  EXPECT_NEAR(value, 5000, 250);
  EXPECT_EQ(monitor->ReadVoltage(monitor, monitor_reg::kCpuFan, &value), EFI_UNSUPPORTED);
  EXPECT_EQ(monitor->ReadTemperature(monitor, monitor_reg::kCpuTemperature, nullptr), EFI_INVALID_PARAMETER);

  // The chip's own registers reach the same model, and the one-second tick lets its time pass.
  auto* chip = LocateProtocol<MonitorChipAccessProtocol>();
  ASSERT_NE(chip, nullptr);
  uint8_t byte = 0;
  ASSERT_EQ(chip->Write(chip, monitor_chip::kCurveBank, monitor_chip::kCurveBase + monitor_chip::kStartDuty, 0xFF),
            EFI_SUCCESS);
  ASSERT_EQ(chip->Read(chip, monitor_chip::kCurveBank, monitor_chip::kCurveBase + monitor_chip::kStartDuty, &byte),
            EFI_SUCCESS);
  EXPECT_EQ(byte, 0xFF);
  EXPECT_EQ(chip->Read(chip, MonitorChip::kBanks, 0, &byte), EFI_INVALID_PARAMETER);
  const uint32_t before = sensors_->chip().FanRpm(MonitorChip::Fan::Cpu);
  firmware_.Advance(Seconds(5));
  EXPECT_GT(sensors_->chip().FanRpm(MonitorChip::Fan::Cpu), before);
}

TEST_F(BoardSensorsTest, ClockDataFollowsTheSetupVariable) {
  auto* clock = LocateProtocol<ProcessorClockDataProtocol>();
  ASSERT_NE(clock, nullptr);
  ProcessorClockData data{};
  ASSERT_EQ(clock->GetClockData(clock, &data), EFI_SUCCESS);
  EXPECT_EQ(data.ratioThousandths, BoardSensors::kAutoRatio) << "no Setup variable: Auto";
  EXPECT_EQ(data.processorMhz, 3600u);
  EXPECT_EQ(data.memorySizeMb, 16384u);

  std::array<uint8_t, kPlatformSetupSize> setup{};
  setup[board_setup::kCpuRatio] = 36250 & 0xFF;
  setup[board_setup::kCpuRatio + 1] = 36250 >> 8;
  setup[board_setup::kBaseClock] = 1010 & 0xFF;
  setup[board_setup::kBaseClock + 1] = 1010 >> 8;
  ASSERT_EQ(kPlatformSetupVariable.Write(kVariableNvBootRuntime, setup), EFI_SUCCESS);
  ASSERT_EQ(clock->GetClockData(clock, &data), EFI_SUCCESS);
  EXPECT_EQ(data.ratioThousandths, 36250u);
  EXPECT_EQ(data.baseClockTenthsMhz, 1010u);
  EXPECT_EQ(data.processorMhz, 3661u);
}

TEST_F(BoardSensorsTest, MemoryModulesProfilesAndVoltages) {
  auto* modules = LocateProtocol<MemoryModuleInfoProtocol>();
  ASSERT_NE(modules, nullptr);
  MemoryModuleInfo info{};
  EXPECT_EQ(modules->GetModule(modules, 0, &info), EFI_NOT_FOUND) << "DIMM_A1 is empty";
  ASSERT_EQ(modules->GetModule(modules, 1, &info), EFI_SUCCESS);
  EXPECT_EQ(info.sizeMb, 8192u);
  EXPECT_EQ(info.speedMhz, 3200u);
  EXPECT_EQ(StringView(info.manufacturer), u"Orba Memory");
  EXPECT_EQ(modules->GetModule(modules, BoardSensors::kSlotCount, &info), EFI_NOT_FOUND);

  auto* profile = LocateProtocol<MemoryProfileProtocol>();
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->Mode(), memory_profile::kBoth);
  uint8_t current = 0;
  profile->Current(&current);
  EXPECT_EQ(current, memory_profile::kNoActiveProfile);
  EXPECT_EQ(StringView(profile->description), u"Disabled");
  profile->Select(1);
  profile->Current(&current);
  EXPECT_EQ(current, 1);
  EXPECT_EQ(StringView(profile->description), u"DDR4-3200 16-18-18-38 1.35V");
  profile->Select(2);  // the choice after the two profiles is "Disabled"
  profile->Current(&current);
  EXPECT_EQ(current, memory_profile::kNoActiveProfile);

  auto* dram = LocateProtocol<VoltageReaderProtocol>(kMemoryVoltageGuid);
  ASSERT_NE(dram, nullptr);
  uint32_t millivolts = 0;
  ASSERT_EQ(dram->Read(dram, &millivolts), EFI_SUCCESS);
  EXPECT_EQ(millivolts, 1350u);
  auto* core = LocateProtocol<VoltageReaderProtocol>("2AE82C66-56F0-47CC-AC88-6413DF3D2B13"_guid);
  ASSERT_NE(core, nullptr);
  ASSERT_EQ(core->Read(core, &millivolts), EFI_SUCCESS);
  EXPECT_EQ(millivolts, sensors_->chip().Millivolts(MonitorChip::Rail::Core));

  auto* registers = LocateProtocol<BoardRegisterAccessProtocol>();
  ASSERT_NE(registers, nullptr);
  uint64_t revision = 0;
  EXPECT_EQ(registers->Ready(&revision), EFI_SUCCESS);
  uint8_t byte = 0;
  ASSERT_EQ(registers->Read(board_reg::kFanTemperatureOffset, &byte), EFI_SUCCESS);
  EXPECT_EQ(byte, 3);
  ASSERT_EQ(registers->Read(board_reg::kBoardType, &byte), EFI_SUCCESS);
  EXPECT_EQ(byte & 0x0F, 2);

  auto* name = LocateProtocol<ProcessorNameProtocol>();
  ASSERT_NE(name, nullptr);
  const ProcessorNameRecord* record = nullptr;
  ASSERT_EQ(name->GetRecord(name, &record), EFI_SUCCESS);
  EXPECT_STRNE(record->brandString, "") << "a processor without a brand string still has a name";
}

// The registers that the machine lacks answer through the hardware seam, as the setup's pages reach them.
TEST_F(BoardSensorsTest, TheBoardsRegistersAnswerThroughTheHardwareSeam) {
  // The fan-header mode bits are kept as written.
  PhysicalWrite(BoardRegisterFile::kFanHeaderMode, BytesOf(uint32_t{0x18}));
  EXPECT_EQ(PhysicalReadAs<uint32_t>(BoardRegisterFile::kFanHeaderMode), 0x18u);
  EXPECT_EQ(PhysicalReadAs<uint32_t>(BoardRegisterFile::kFanHeaderPower), 0u);

  // A memory controller's register through the index/data pair: both channels are filled, at CAS latency 16.
  for (const uint32_t channel : {BoardRegisterFile::kChannelA, BoardRegisterFile::kChannelB}) {
    PhysicalWrite(BoardRegisterFile::kManagementIndex, BytesOf(channel + BoardRegisterFile::kPopulated));
    EXPECT_NE(PhysicalReadAs<uint32_t>(BoardRegisterFile::kManagementData) & 0x7F, 0u);
    PhysicalWrite(BoardRegisterFile::kManagementIndex, BytesOf(channel + BoardRegisterFile::kTimings1));
    EXPECT_EQ(PhysicalReadAs<uint32_t>(BoardRegisterFile::kManagementData) & 0x3F, 16u);
  }
  // Software cannot retrain the memory.
  PhysicalWrite(BoardRegisterFile::kManagementData, BytesOf(uint32_t{0}));
  EXPECT_EQ(PhysicalReadAs<uint32_t>(BoardRegisterFile::kManagementData) & 0x3F, 16u);
  PhysicalWrite(BoardRegisterFile::kManagementIndex, BytesOf(uint32_t{0x12345}));
  EXPECT_EQ(PhysicalReadAs<uint32_t>(BoardRegisterFile::kManagementData), 0u) << "an unknown register reads 0";
}

// The chipset's storage sits behind the bridge that the platform table names; its bus numbers are read through the
// processor's configuration space, which reaches the machine's own window.
// The machine is wired for the processor that it carries: the platform table names the bridge behind which the
// chipset lies, and that bridge's buses are the machine's, with the chipset's own SATA ids.
TEST(BoardChipsetTest, ThePlatformTableNamesTheChipsetBridgeOfTheProcessor) {
  constexpr uint32_t kExtendedSignatureLeaf = 0x8000'0001;
  const struct {
    uint32_t signature;
    std::optional<PciDeviceFunction> bridge;
  } cases[] = {{0x0081'0F11, PciDeviceFunction{1, 2}}, {0x0087'0F10, PciDeviceFunction{1, 3}}, {0x0080'0F82, {}}};
  for (const auto& processor : cases) {
    HostFirmware firmware;
    HostMachine().cpuid[{kExtendedSignatureLeaf, 0}] = {processor.signature, 2u << 28, 0, 0};
    SensorsRig rig;
    auto* table = LocateProtocol<PlatformTableProtocol>();
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->chipset, nullptr);
    if (!processor.bridge) {
      EXPECT_EQ(table->chipset->chipsetBridge, kNoChipsetBridge) << "a processor that the board does not carry";
      HostMachine().Clear();
      continue;
    }
    ASSERT_LT(table->chipset->chipsetBridge, std::size(kChipsetBridges));
    const PciDeviceFunction bridge = kChipsetBridges[table->chipset->chipsetBridge];
    EXPECT_EQ(bridge, *processor.bridge) << std::hex << processor.signature;

    constexpr PhysicalAddress kSecondaryBusAt = 0x19;
    const PhysicalAddress bridgeAt = PhysicalAddress{bridge.device} << 15 | PhysicalAddress{bridge.function} << 12;
    auto& machine = HostMachine().memory;
    machine[BoardRegisterFile::kMachineConfigSpace + bridgeAt + kSecondaryBusAt] = 4;
    EXPECT_EQ(PhysicalReadAs<uint8_t>(BoardRegisterFile::kConfigSpace + bridgeAt + kSecondaryBusAt), 4);

    // The machine's SATA controller on bus 4 reports the chipset's ids, and only its ids change.
    const PhysicalAddress sata = PhysicalAddress{4} << 20 | 0u << 15 | 1u << 12;
    const uint8_t machineIds[] = {0x86, 0x80, 0x22, 0x29};
    for (size_t i = 0; i < 4; ++i) machine[BoardRegisterFile::kMachineConfigSpace + sata + i] = machineIds[i];
    machine[BoardRegisterFile::kMachineConfigSpace + sata + 0x0A] = 0x06;
    machine[BoardRegisterFile::kMachineConfigSpace + sata + 0x0B] = 0x01;
    EXPECT_EQ(PhysicalReadAs<uint32_t>(BoardRegisterFile::kConfigSpace + sata), BoardRegisterFile::kChipsetSataIds);
    EXPECT_EQ(PhysicalReadAs<uint16_t>(BoardRegisterFile::kConfigSpace + sata + 2), 0x43B7);
    EXPECT_EQ(PhysicalReadAs<uint16_t>(BoardRegisterFile::kConfigSpace + sata + 0x0A), 0x0106);
    const PhysicalAddress other = PhysicalAddress{5} << 20 | 1u << 12;
    for (size_t i = 0; i < 4; ++i) machine[BoardRegisterFile::kMachineConfigSpace + other + i] = machineIds[i];
    EXPECT_EQ(PhysicalReadAs<uint32_t>(BoardRegisterFile::kConfigSpace + other), 0x2922'8086u) << "another bus";

    constexpr PhysicalAddress kPastTheWindow = BoardRegisterFile::kConfigSpace + BoardRegisterFile::kConfigSpaceSize;
    machine[kPastTheWindow] = 9;
    EXPECT_EQ(PhysicalReadAs<uint8_t>(kPastTheWindow), 9) << "beyond the window the machine answers for itself";
    HostMachine().Clear();
  }
}

}  // namespace
