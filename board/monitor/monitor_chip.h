// The reference board's hardware-monitor chip, modelled: three banks of byte registers, the fan curves that the
// setup programs into banks 0 and 2, and sensors that move. The processor's temperature follows a slow load cycle
// and the cooling of its fan; every fan's speed follows the duty that its curve registers give at the temperature
// of its sensor, with the lag of a real rotor. Nothing here knows of UEFI: the board's services drive it by time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "protocols/monitor_chip_registers.h"

class MonitorChip {
 public:
  static constexpr size_t kBanks = 3;
  static constexpr size_t kRegisters = 256;
  // The chip's programmable fans: the processor fan and the two chassis fans. The processor's optional fan header
  // runs from the processor fan's curve.
  static constexpr size_t kCurveFans = 3;
  static constexpr uint16_t kChipId = 0x8686;
  static constexpr uint8_t kMaximumDuty = 0xFF;
  // Below this duty a fan does not turn.
  static constexpr uint8_t kStallDuty = 20;

  enum class Fan : uint8_t { Cpu, Chassis1, Chassis2, CpuOpt };
  enum class Rail : uint8_t { Core, V3v3, V5, V12 };

  // Banks 0 and 2 hold the fans' curves (protocols/monitor_chip_registers.h); bank 1 what the chip measured:
  // temperatures in degrees, fan speeds as 16-bit words.
  static constexpr uint8_t kReadoutBank = 1;
  static constexpr uint8_t kCpuTemperatureReadout = 0x20;
  static constexpr uint8_t kBoardTemperatureReadout = 0x21;
  static constexpr uint8_t kFanSpeedReadout = 0x30;  // two bytes a fan, in Fan order

  MonitorChip();

  uint8_t Read(uint8_t bank, uint8_t reg) const;
  // Bank 1 is measured, not written.
  void Write(uint8_t bank, uint8_t reg, uint8_t value);

  // Lets `seconds` of time pass.
  void Advance(uint32_t seconds);

  uint32_t TemperatureTenths(bool processor) const;
  uint32_t FanRpm(Fan fan) const { return rpm_[static_cast<size_t>(fan)]; }
  uint32_t Millivolts(Rail rail) const;
  // What the curve registers of `fan` ask for at `celsius`, 0-255.
  uint8_t CurveDuty(size_t fan, uint32_t celsius) const;

 private:
  uint8_t& Curve(size_t fan, monitor_chip::CurveReg reg) {
    return registers_[monitor_chip::kCurveBank][monitor_chip::kCurveBase + fan * monitor_chip::kCurveStride + reg];
  }
  uint8_t CurveAt(size_t fan, monitor_chip::CurveReg reg) const {
    return registers_[monitor_chip::kCurveBank][monitor_chip::kCurveBase + fan * monitor_chip::kCurveStride + reg];
  }
  uint8_t SegmentAt(size_t fan, monitor_chip::SegmentReg reg) const {
    return registers_[monitor_chip::kSegmentBank]
                     [monitor_chip::kSegmentBase + fan * monitor_chip::kSegmentStride + reg];
  }
  void Measure();
  uint32_t TargetRpm(size_t fan) const;

  std::array<std::array<uint8_t, kRegisters>, kBanks> registers_{};
  std::array<uint32_t, 4> rpm_{};
  uint32_t seconds_ = 0;
  uint32_t cpuTenths_ = 0;
  uint32_t boardTenths_ = 0;
};
