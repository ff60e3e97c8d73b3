// The reference board's hardware-monitor chip, modelled: three banks of byte registers, the fan curves that the
// setup programs into banks 0 and 2, and sensors that move. The processor's temperature follows a slow load cycle
// and the cooling of its fan; every fan's speed follows the duty that its curve registers give at the temperature
// of its sensor, with the lag of a real rotor. Nothing here knows of UEFI: the board's services drive it by time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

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

  // Register map of the curve fans: bank 0 from 0x60 + 8 (fan), bank 2 from 0x10 + 16 (fan).
  static constexpr uint8_t kCurveBank = 0;
  static constexpr uint8_t kSegmentBank = 2;
  static constexpr uint8_t kReadoutBank = 1;
  static constexpr uint8_t kCurveBase = 0x60;
  static constexpr uint8_t kCurveStride = 8;
  static constexpr uint8_t kSegmentBase = 0x10;
  static constexpr uint8_t kSegmentStride = 16;
  enum CurveReg : uint8_t { kStartControl = 0, kStartTemperature, kEndTemperature, kStartDuty, kSlope };
  enum SegmentReg : uint8_t { kMidTemperature = 0, kMidSlopeDelta = 1 };
  // kStartControl: 0x80 runs the curve from its first temperature; any other value is the temperature below which
  // the fan stops.
  static constexpr uint8_t kRunFromStart = 0x80;
  static constexpr uint8_t kSegmentEnabled = 0x80;
  static constexpr uint8_t kSevenBits = 0x7F;
  // Slopes are in eighths of a duty step per degree.
  static constexpr int kSlopeScale = 8;
  // Bank 1 holds what the chip measured: temperatures in degrees, fan speeds as 16-bit words.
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
  uint8_t& Curve(size_t fan, CurveReg reg) { return registers_[kCurveBank][kCurveBase + fan * kCurveStride + reg]; }
  uint8_t CurveAt(size_t fan, CurveReg reg) const {
    return registers_[kCurveBank][kCurveBase + fan * kCurveStride + reg];
  }
  uint8_t SegmentAt(size_t fan, SegmentReg reg) const {
    return registers_[kSegmentBank][kSegmentBase + fan * kSegmentStride + reg];
  }
  void Measure();
  uint32_t TargetRpm(size_t fan) const;

  std::array<std::array<uint8_t, kRegisters>, kBanks> registers_{};
  std::array<uint32_t, 4> rpm_{};
  uint32_t seconds_ = 0;
  uint32_t cpuTenths_ = 0;
  uint32_t boardTenths_ = 0;
};
