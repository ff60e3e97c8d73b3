// The monitor chip's model: its sensors move with time, and each fan follows what its curve registers ask for.
#include "board/monitor/monitor_chip.h"

#include <gtest/gtest.h>

namespace {

using Fan = MonitorChip::Fan;

constexpr uint8_t CurveRegister(size_t fan, monitor_chip::CurveReg reg) {
  return static_cast<uint8_t>(monitor_chip::kCurveBase + fan * monitor_chip::kCurveStride + reg);
}
constexpr uint8_t SegmentRegister(size_t fan, monitor_chip::SegmentReg reg) {
  return static_cast<uint8_t>(monitor_chip::kSegmentBase + fan * monitor_chip::kSegmentStride + reg);
}

// Programs a two-point curve from (t0, d0) rising at `slope` eighths a degree to full duty at t1.
void TwoPoint(MonitorChip& chip, size_t fan, uint8_t t0, uint8_t t1, uint8_t d0, uint8_t slope) {
  chip.Write(monitor_chip::kCurveBank, CurveRegister(fan, monitor_chip::kStartControl), monitor_chip::kRunFromStart);
  chip.Write(monitor_chip::kCurveBank, CurveRegister(fan, monitor_chip::kStartTemperature), t0);
  chip.Write(monitor_chip::kCurveBank, CurveRegister(fan, monitor_chip::kEndTemperature), t1);
  chip.Write(monitor_chip::kCurveBank, CurveRegister(fan, monitor_chip::kStartDuty), d0);
  chip.Write(monitor_chip::kCurveBank, CurveRegister(fan, monitor_chip::kSlope), slope);
  chip.Write(monitor_chip::kSegmentBank, SegmentRegister(fan, monitor_chip::kMidSlopeDelta), 0);
}

TEST(MonitorChip, CurveDutyFollowsTheRegisters) {
  MonitorChip chip;
  // 30 C at duty 64, 8 eighths (one step) a degree, full duty from 80 C.
  TwoPoint(chip, 0, 30, 80, 64, 8);
  struct Case {
    uint32_t celsius;
    uint8_t duty;
  };
  for (const Case& c : {Case{20, 64}, Case{30, 64}, Case{40, 74}, Case{79, 113}, Case{80, 255}, Case{95, 255}})
    EXPECT_EQ(chip.CurveDuty(0, c.celsius), c.duty) << c.celsius << " C";

  // A second segment from 50 C with a slope four eighths steeper.
  chip.Write(monitor_chip::kSegmentBank, SegmentRegister(0, monitor_chip::kMidTemperature), 50);
  chip.Write(monitor_chip::kSegmentBank, SegmentRegister(0, monitor_chip::kMidSlopeDelta),
             monitor_chip::kSegmentEnabled | 4);
  EXPECT_EQ(chip.CurveDuty(0, 50), 84);
  EXPECT_EQ(chip.CurveDuty(0, 60), 84 + 15);
  // The delta has seven bits and no sign: a large one makes the second segment much steeper.
  chip.Write(monitor_chip::kSegmentBank, SegmentRegister(0, monitor_chip::kMidSlopeDelta),
             monitor_chip::kSegmentEnabled | 90);
  EXPECT_EQ(chip.CurveDuty(0, 60), 206);

  // A start control other than "run from the start" is the temperature below which the fan stops.
  chip.Write(monitor_chip::kCurveBank, CurveRegister(0, monitor_chip::kStartControl), 45);
  EXPECT_EQ(chip.CurveDuty(0, 44), 0);
  EXPECT_EQ(chip.CurveDuty(0, 45), 79);
  EXPECT_EQ(chip.CurveDuty(MonitorChip::kCurveFans, 45), 0) << "no such fan";
}

TEST(MonitorChip, FansSpinUpAndStopAsTheirCurvesAsk) {
  MonitorChip chip;
  const uint32_t before = chip.FanRpm(Fan::Chassis1);
  ASSERT_GT(before, 0u);
  // Full duty at any temperature.
  TwoPoint(chip, 1, 0, 1, 255, 0);
  chip.Advance(1);
  const uint32_t rising = chip.FanRpm(Fan::Chassis1);
  EXPECT_GT(rising, before);
  chip.Advance(20);
  EXPECT_EQ(chip.FanRpm(Fan::Chassis1), 1600u) << "a rotor settles at its top speed";
  EXPECT_LT(rising, 1600u) << "and takes time to get there";

  // Stopped below 99 C: the fan runs down to 0.
  chip.Write(monitor_chip::kCurveBank, CurveRegister(1, monitor_chip::kStartControl), 99);
  chip.Advance(15);
  EXPECT_EQ(chip.FanRpm(Fan::Chassis1), 0u);

  // The readout bank says the same, and cannot be written.
  const uint8_t speedAt = MonitorChip::kFanSpeedReadout + 2 * static_cast<uint8_t>(Fan::Cpu);
  const uint32_t cpu = chip.Read(MonitorChip::kReadoutBank, speedAt) | chip.Read(MonitorChip::kReadoutBank, speedAt + 1)
                                                                           << 8;
  EXPECT_EQ(cpu, chip.FanRpm(Fan::Cpu));
  chip.Write(MonitorChip::kReadoutBank, speedAt, 0);
  EXPECT_EQ(chip.Read(MonitorChip::kReadoutBank, speedAt), cpu & 0xFF);
  EXPECT_EQ(chip.Read(MonitorChip::kBanks, 0), 0) << "no such bank";
}

TEST(MonitorChip, TemperaturesMoveWithinTheirRange) {
  MonitorChip chip;
  uint32_t lowest = UINT32_MAX, highest = 0;
  for (int second = 0; second < 120; ++second) {
    chip.Advance(1);
    const uint32_t tenths = chip.TemperatureTenths(true);
    lowest = std::min(lowest, tenths);
    highest = std::max(highest, tenths);
    EXPECT_EQ(chip.Read(MonitorChip::kReadoutBank, MonitorChip::kCpuTemperatureReadout), tenths / 10);
    EXPECT_LT(chip.TemperatureTenths(false), tenths) << "the board runs cooler than the processor";
  }
  EXPECT_GE(lowest, 250u);
  EXPECT_LE(highest, 700u);
  EXPECT_GE(highest - lowest, 100u) << "the load cycle moves the processor by ten degrees or more";
  // The fan on the processor's curve follows its temperature.
  EXPECT_NE(chip.FanRpm(Fan::Cpu), 0u);
  EXPECT_EQ(chip.FanRpm(Fan::CpuOpt) > 0, chip.FanRpm(Fan::Cpu) > 0);
  EXPECT_LT(chip.Millivolts(MonitorChip::Rail::Core), 1300u);
  EXPECT_GT(chip.Millivolts(MonitorChip::Rail::V12), 11800u);
}

}  // namespace
