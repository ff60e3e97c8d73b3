// Programming the fans: the exact register sequences, the slope arithmetic, and the board's chip running its fans
// from what was programmed.
#include "pages/fans/fan_registers.h"

#include <gtest/gtest.h>

#include "board/monitor/monitor_chip.h"
#include "tests/host/board/monitor/sensors_rig.h"
#include "tests/host/pages/fans/recording_chip.h"
#include "tests/support/host_firmware.h"

namespace {

using W = ChipWrite;

TEST(FanSlope, EighthsOfADutyStepPerDegree) {
  struct Case {
    int dy, dx, slope;
  };
  for (const Case& c : {
           Case{178, 45, 31},   // 3 and 955 thousandths: 24 + 7
           Case{73, 20, 29},    //
           Case{0, 10, 0},      //
           Case{255, 1, 2040},  // the caller keeps seven bits
           Case{-10, 20, -4},   // a falling segment
           Case{10, 0, kFanSteepestSlope},
           Case{10, -5, kFanSteepestSlope},
       })
    EXPECT_EQ(FanSlope(c.dy, c.dx), c.slope) << c.dy << "/" << c.dx;
}

class FanRegistersTest : public testing::Test {
 protected:
  RecordingChip chip_;
};

TEST_F(FanRegistersTest, TwoPointCurveThenTheLatch) {
  chip_.At(0, 0x16) = 0x05;  // fan 2's update register keeps its other bits
  chip_.At(0, 0x0A) = 0x21;
  FanRegsTwoPoint(chip_.chip(), ChipFan::Chassis1, 40, 70, 100);
  const std::vector<W> expected = {
      {0, 0x68, 0x80}, {0, 0x69, 40}, {0, 0x6A, 70}, {0, 0x6B, 100},  {0, 0x6C, 41},   {0, 0x6D, 0},
      {2, 0x21, 0},    {2, 0x25, 0},  {2, 0x29, 0},  {0, 0x16, 0x85}, {0, 0x0A, 0xA1}, {0, 0x0A, 0x21},
  };
  EXPECT_EQ(chip_.writes, expected);
}

TEST_F(FanRegistersTest, ThreePointCurveAddsTheMiddleSegment) {
  // 29 eighths up to 55 C, then 42: a delta of 13.
  FanRegsThreePoint(chip_.chip(), ChipFan::Cpu, 35, 55, 75, 77, 150);
  const std::vector<W> expected = {
      {2, 0x11, 0},  {0, 0x60, 0x80}, {0, 0x61, 35},   {0, 0x62, 75},   {0, 0x63, 77},
      {0, 0x64, 29}, {0, 0x65, 0},    {2, 0x10, 55},   {2, 0x13, 0},    {2, 0x11, 0x8D},
      {2, 0x15, 0},  {2, 0x19, 0},    {0, 0x15, 0x80}, {0, 0x0A, 0x80}, {0, 0x0A, 0},
  };
  EXPECT_EQ(chip_.writes, expected);
}

TEST_F(FanRegistersTest, FullSpeedNeedsNoCurve) {
  FanRegsFullSpeed(chip_.chip(), ChipFan::Chassis2);
  const std::vector<W> expected = {{0, 0x70, 0x80}, {0, 0x73, 0xFF}, {2, 0x31, 0}, {2, 0x35, 0}, {2, 0x39, 0}};
  EXPECT_EQ(chip_.writes, expected);
}

TEST_F(FanRegistersTest, ManualCurveKeepsTheSlopeRegistersTopBitAndMayStopTheFan) {
  FanCurveBlock block{};
  block.manual = {{0, 40, 55, 70, 75}, {51, 102, 153, 230, 255}};
  chip_.At(0, 0x74) = 0x80;
  FanProgram(chip_.chip(), ChipFan::Chassis2, block, FanMode::Manual, true);
  const std::vector<W> expected = {
      {2, 0x31, 0},    {0, 0x71, 40},   {0, 0x72, 70},        {0, 0x73, 102}, {0, 0x74, 0x80 | 27},
      {2, 0x30, 55},   {2, 0x33, 0},    {2, 0x31, 0x80 | 14}, {2, 0x35, 0},   {2, 0x39, 0},
      {0, 0x17, 0x80}, {0, 0x0A, 0x80}, {0, 0x0A, 0},         {0, 0x70, 40},  // fan off: still below the first inner
                                                                              // temperature
  };
  EXPECT_EQ(chip_.writes, expected);

  // The processor fan has no fan-off: it runs from the start.
  chip_.writes.clear();
  FanProgram(chip_.chip(), ChipFan::Cpu, block, FanMode::Manual, true);
  EXPECT_EQ(chip_.writes.back(), (W{0, 0x60, 0x80}));
}

TEST_F(FanRegistersTest, AManualCurveThatBendsDownRunsStraight) {
  // 78 eighths to the middle point and only 8 after it: one straight slope of 31 from the first point to the third.
  FanRegsManual(chip_.chip(), ChipFan::Cpu, 220, 70, 200, 50, 102, 40);
  EXPECT_EQ(chip_.At(0, 0x64), 31);
  EXPECT_EQ(chip_.At(2, 0x11), 0x80) << "no delta";

  // Points at one temperature get the steepest slope rather than a division by zero.
  chip_.writes.clear();
  FanRegsManual(chip_.chip(), ChipFan::Cpu, 255, 60, 200, 60, 100, 60);
  EXPECT_EQ(chip_.At(0, 0x64), kFanSteepestSlope);
  EXPECT_EQ(chip_.At(2, 0x11), 0x80);
  FanRegsThreePoint(chip_.chip(), ChipFan::Cpu, 50, 50, 50, 77, 150);
  EXPECT_EQ(chip_.At(0, 0x64), kFanSteepestSlope);
}

TEST_F(FanRegistersTest, ProfileModesPickTheirCurveAndTheVariantsPointCount) {
  FanCurveBlock block{};
  block.standard = {{30, 40, 50, 60, 70}, {60, 90, 120, 160, 255}};
  block.silent = {{35, 45, 55, 65, 75}, {60, 90, 120, 160, 255}};
  block.turbo = {{25, 35, 45, 55, 65}, {60, 90, 120, 160, 255}};
  struct Case {
    FanMode mode;
    FanControlVariant variant;
    uint8_t start, end;
  };
  for (const Case& c : {
           Case{FanMode::Standard, FanControlVariant::Pwm, 30, 50},
           Case{FanMode::Silent, FanControlVariant::Pwm, 35, 55},
           Case{FanMode::Turbo, FanControlVariant::Pwm, 25, 45},
           Case{FanMode::Standard, FanControlVariant::Dc, 30, 40},  // two points
           Case{FanMode::Turbo, FanControlVariant::Fixed, 25, 35},
       }) {
    chip_.writes.clear();
    block.controlVariant = c.variant;
    FanProgram(chip_.chip(), ChipFan::Chassis1, block, c.mode);
    EXPECT_EQ(chip_.At(0, 0x69), c.start) << static_cast<int>(c.mode);
    EXPECT_EQ(chip_.At(0, 0x6A), c.end) << static_cast<int>(c.mode);
  }
  chip_.writes.clear();
  FanProgram(chip_.chip(), ChipFan::Chassis1, block, static_cast<FanMode>(7));
  EXPECT_TRUE(chip_.writes.empty()) << "an unknown mode writes nothing";
}

// The board's own chip runs every fan from what was programmed into it.
TEST(FanRegistersOnTheBoard, TheChipFollowsTheProgrammedCurves) {
  HostFirmware firmware;
  SensorsRig rig;
  auto* chip = LocateProtocol<MonitorChipAccessProtocol>();
  ASSERT_NE(chip, nullptr);
  const MonitorChip& model = rig.sensors->chip();

  // The board's standard curve on three points: 77 at 35 C, about 110 at 45 C, full duty from 55 C.
  FanRegsThreePoint(*chip, ChipFan::Cpu, 35, 45, 55, 77, 110);
  EXPECT_EQ(model.CurveDuty(0, 30), 77);
  EXPECT_NEAR(model.CurveDuty(0, 45), 110, 1);
  EXPECT_GT(model.CurveDuty(0, 50), model.CurveDuty(0, 45)) << "steeper after the middle point";
  EXPECT_EQ(model.CurveDuty(0, 55), 255);

  FanRegsTwoPoint(*chip, ChipFan::Chassis1, 40, 70, 100);
  EXPECT_EQ(model.CurveDuty(1, 40), 100);
  EXPECT_NEAR(model.CurveDuty(1, 55), 100 + 155 / 2, 1);

  FanCurveBlock manual{};
  manual.manual = {{0, 40, 55, 70, 75}, {51, 102, 153, 230, 255}};
  FanProgram(*chip, ChipFan::Chassis2, manual, FanMode::Manual, true);
  EXPECT_EQ(model.CurveDuty(2, 39), 0) << "fan off below 40 C";
  EXPECT_EQ(model.CurveDuty(2, 40), 102);
  EXPECT_NEAR(model.CurveDuty(2, 55), 153, 1);
  EXPECT_NEAR(model.CurveDuty(2, 69), 224, 1);

  // And the rotors follow: full speed everywhere spins the chassis fan up to its top.
  FanRegsFullSpeed(*chip, ChipFan::Chassis1);
  firmware.Advance(Seconds(30));
  EXPECT_EQ(model.FanRpm(MonitorChip::Fan::Chassis1), 1600u);
}

}  // namespace
