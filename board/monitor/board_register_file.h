// The board's memory-mapped registers that the machine lacks: the two fan-header mode registers, whose bits choose
// DC or PWM control for the chassis fans, and the memory controllers' registers behind the processor's
// system-management index/data pair in configuration space, which say which channels are filled and which timings
// they run. The board answers for them through the hardware seam; every other read of the processor's configuration
// space goes to the machine's own configuration window, where the same devices lie. The chipset's SATA controller,
// which the machine models with a controller of its own behind the bridge to the chipset, reports the chipset's ids.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "board/devices/hardware_answers.h"
#include "protocols/board_info.h"

class BoardRegisterFile final : public BoardDevice {
 public:
  static constexpr PhysicalAddress kFanHeaderMode = fan_header::kModeRegister;
  static constexpr PhysicalAddress kFanHeaderPower = fan_header::kPowerRegister;
  // The processor's configuration space; the index and data registers of bus 0, device 0, function 0.
  static constexpr PhysicalAddress kConfigSpace = 0xF8000000;
  static constexpr PhysicalAddress kConfigSpaceSize = 0x10000000;  // 256 buses of 32 devices of 8 functions
  static constexpr PhysicalAddress kMachineConfigSpace = 0xB0000000;
  static constexpr PhysicalAddress kManagementIndex = kConfigSpace + 0xB8;
  static constexpr PhysicalAddress kManagementData = kConfigSpace + 0xBC;
  // The memory controllers of channel A and channel B, and the registers of theirs that the board fills.
  static constexpr uint32_t kChannelA = 0x50000;
  static constexpr uint32_t kChannelB = 0x150000;
  static constexpr uint32_t kPopulated = 0x200;
  static constexpr uint32_t kTimings1 = 0x204;
  static constexpr uint32_t kTimings2 = 0x208;
  static constexpr uint32_t kTimings3 = 0x20C;
  static constexpr uint32_t kTimings5 = 0x214;
  static constexpr uint32_t kTimings6 = 0x218;

  // The chipset's SATA controller: device 0, function 1 behind the bridge to the chipset, with the chipset's ids.
  static constexpr PciDeviceFunction kChipsetSata{0, 1};
  static constexpr uint32_t kChipsetSataIds = 0x43B7'1022;

  // The bridge on bus 0 that leads to the chipset; none on a processor that the board does not carry.
  void ChipsetBridgeSet(std::optional<PciDeviceFunction> bridge) { chipsetBridge_ = bridge; }

  bool MemoryRead(PhysicalAddress address, MutableBytes out) override;
  bool MemoryWrite(PhysicalAddress address, Bytes data) override;

  uint32_t Register(PhysicalAddress address) const;
  uint32_t ManagementRegister(uint32_t index) const;

 private:
  uint32_t fanHeaderMode_ = 0;
  uint32_t fanHeaderPower_ = 0;
  uint32_t managementIndex_ = 0;
  std::optional<PciDeviceFunction> chipsetBridge_;

  void ChipsetIdsAnswer(PhysicalAddress offset, MutableBytes out) const;
};
