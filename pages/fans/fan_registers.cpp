/*
 * Turns a fan's curve into register writes on the monitor chip. FanProgram picks the routine for
 * the mode and the control variant, and that routine describes the curve as a start point, a slope
 * and, where there is a middle point, the change of slope there. FanRegisters works out each fan's
 * register addresses and does the reads and writes. The two-point, three-point and Manual routines
 * finish with a latch, after their curve registers have been written.
 */
#include "pages/fans/fan_registers.h"

#include <algorithm>

#include "protocols/monitor_chip_registers.h"

namespace {

using namespace monitor_chip;

constexpr uint8_t kFullDuty = 0xFF;
constexpr int kThousandths = 1000;
constexpr int kThousandthsPerEighth = kThousandths / kSlopeScale;

struct FanRegisters {
  MonitorChipAccessProtocol& chip;
  ChipFan fan;

  // The register blocks count from 0 and the fans from 1, so fan 1 uses the base address and fan 2
  // lies one stride above it.
  uint8_t Index() const { return static_cast<uint8_t>(fan) - 1; }
  uint8_t CurveAddress(CurveReg reg) const { return kCurveBase + kCurveStride * Index() + reg; }
  uint8_t SegmentAddress(SegmentReg reg) const { return kSegmentBase + kSegmentStride * Index() + reg; }

  uint8_t Read(uint8_t bank, uint8_t reg) const {
    uint8_t value = 0;
    chip.Read(&chip, bank, reg, &value);
    return value;
  }
  void Write(uint8_t bank, uint8_t reg, uint8_t value) const { chip.Write(&chip, bank, reg, value); }
  void Curve(CurveReg reg, uint8_t value) const { Write(kCurveBank, CurveAddress(reg), value); }
  void Segment(SegmentReg reg, uint8_t value) const { Write(kSegmentBank, SegmentAddress(reg), value); }

  void OuterSegmentsOff() const {
    Segment(kSecondSegment, 0);
    Segment(kThirdSegment, 0);
  }
  void SetBits(uint8_t reg, uint8_t bits) const { Write(kCurveBank, reg, Read(kCurveBank, reg) | bits); }
  void ClearBits(uint8_t reg, uint8_t bits) const { Write(kCurveBank, reg, Read(kCurveBank, reg) & ~bits); }
  // Marks the fan's registers as updated, then raises and drops the global update bit. The fan's
  // own bit must be set before that pulse.
  void Latch() const {
    SetBits(static_cast<uint8_t>(fan) + kFanUpdateBase, kUpdateBit);
    SetBits(kGlobalUpdate, kUpdateBit);
    ClearBits(kGlobalUpdate, kUpdateBit);
  }
};

uint8_t Byte(uint32_t value) { return static_cast<uint8_t>(value); }

}  // namespace

int FanSlope(int dy, int dx) {
  // Two points at the same temperature, or in the wrong order, make a step: the steepest slope the chip has.
  if (dx <= 0) return kFanSteepestSlope;
  // Adds the whole part and the fraction, both in steps of the slope scale and rounded towards
  // zero. With a scale of 8, a rise of 100 over 30 degrees gives 3 * 8 = 24, plus 333 / 125 = 2,
  // so 26, or 3.25 per degree.
  return dy / dx * kSlopeScale + dy * kThousandths / dx % kThousandths / kThousandthsPerEighth;
}

void FanRegsFullSpeed(MonitorChipAccessProtocol& chip, ChipFan fan) {
  const FanRegisters regs{chip, fan};
  regs.Curve(kStartControl, kRunFromStart);
  regs.Curve(kStartDuty, kFullDuty);
  regs.Segment(kMidSlopeDelta, 0);
  regs.OuterSegmentsOff();
}

void FanRegsTwoPoint(MonitorChipAccessProtocol& chip, ChipFan fan, uint8_t t0, uint8_t t1, uint8_t d0) {
  const FanRegisters regs{chip, fan};
  regs.Curve(kStartControl, kRunFromStart);
  regs.Curve(kStartTemperature, t0);
  regs.Curve(kEndTemperature, t1);
  regs.Curve(kStartDuty, d0);
  // The line runs from d0 at t0 to full duty at t1. With a scale of 8, going from 105 at 40
  // degrees to 255 at 70 is 150 over 30, which gives 40.
  regs.Curve(kSlope, Byte(FanSlope(kFullDuty - d0, t1 - t0)) & kSevenBits);
  regs.Curve(kSlopeFraction, 0);
  regs.Segment(kMidSlopeDelta, 0);
  regs.OuterSegmentsOff();
  regs.Latch();
}

void FanRegsThreePoint(MonitorChipAccessProtocol& chip, ChipFan fan, uint8_t t0, uint8_t t1, uint8_t t2, uint8_t d0,
                       uint8_t d1) {
  const FanRegisters regs{chip, fan};
  // Clearing this register also clears the enable bit, so the middle segment is off while its
  // points change. It is enabled by the last segment write, when the new middle temperature is in
  // place.
  regs.Segment(kMidSlopeDelta, 0);
  regs.Curve(kStartControl, kRunFromStart);
  regs.Curve(kStartTemperature, t0);
  regs.Curve(kEndTemperature, t2);
  regs.Curve(kStartDuty, d0);
  const uint8_t first = Byte(FanSlope(d1 - d0, t1 - t0));
  regs.Curve(kSlope, first & kSevenBits);
  regs.Curve(kSlopeFraction, 0);
  regs.Segment(kMidTemperature, t1);
  regs.Segment(kMidReserved, 0);
  // The chip takes the second slope as a difference from the first: slopes of 40 and 80 give a
  // delta of 40.
  const uint8_t delta = Byte(FanSlope(kFullDuty - d1, t2 - t1) - first);
  regs.Segment(kMidSlopeDelta, delta | kSegmentEnabled);
  regs.OuterSegmentsOff();
  regs.Latch();
}

void FanRegsManual(MonitorChipAccessProtocol& chip, ChipFan fan, uint8_t y3, uint8_t x3, uint8_t y2, uint8_t x2,
                   uint8_t y1, uint8_t x1) {
  const FanRegisters regs{chip, fan};
  const int steepest = kFanSteepestSlope;
  int first = x1 < x2 ? std::min(FanSlope(y2 - y1, x2 - x1), steepest) : steepest;
  const int second = x2 < x3 ? std::min(FanSlope(y3 - y2, x3 - x2), steepest) : steepest;
  int delta = second - first;
  // A curve that bends down at its middle point runs straight from the first inner point to the third.
  if (second < first && x1 < x3) {
    // With a scale of 8, the points 40/60, 50/160 and 70/200 have slopes of 80 and 16 before the
    // cap. The straight line rises 140 over 30 degrees, which gives 32 + 5 = 37.
    first = std::min(FanSlope(y3 - y1, x3 - x1), steepest);
    delta = 0;
  }
  regs.Segment(kMidSlopeDelta, 0);
  regs.Curve(kStartTemperature, x1);
  regs.Curve(kEndTemperature, x3);
  regs.Curve(kStartDuty, y1);
  // The register's top bit is not part of the slope, so it is read and written back unchanged.
  const uint8_t slope = regs.Read(kCurveBank, regs.CurveAddress(kSlope));
  regs.Curve(kSlope, (slope & ~kSevenBits) | (Byte(first) & kSevenBits));
  regs.Segment(kMidTemperature, x2);
  regs.Segment(kMidReserved, 0);
  regs.Segment(kMidSlopeDelta, Byte(delta) | kSegmentEnabled);
  regs.OuterSegmentsOff();
  regs.Latch();
}

void FanProgram(MonitorChipAccessProtocol& chip, ChipFan fan, const FanCurveBlock& block, FanMode mode, bool fanOff) {
  switch (mode) {
    case FanMode::Standard:
    case FanMode::Silent:
    case FanMode::Turbo: {
      const FanCurve& curve = *block.CurveOf(mode);
      // PWM uses three points of the preset and reaches full duty at the third. The other variants
      // use two and reach it at the second.
      if (block.controlVariant == FanControlVariant::Pwm) {
        FanRegsThreePoint(chip, fan, Byte(curve.x[0]), Byte(curve.x[1]), Byte(curve.x[2]), Byte(curve.y[0]),
                          Byte(curve.y[1]));
      } else {
        FanRegsTwoPoint(chip, fan, Byte(curve.x[0]), Byte(curve.x[1]), Byte(curve.y[0]));
      }
      return;
    }
    case FanMode::Manual: {
      const FanCurve& curve = block.manual;
      FanRegsManual(chip, fan, Byte(curve.y[3]), Byte(curve.x[3]), Byte(curve.y[2]), Byte(curve.x[2]), Byte(curve.y[1]),
                    Byte(curve.x[1]));
      const bool standsStill = fan != ChipFan::Cpu && fanOff;
      // FanRegsManual leaves the start control alone, so it is set here. A fan that may stand
      // still gets the first inner point's temperature, and the CPU fan is excluded whatever
      // fanOff says.
      FanRegisters{chip, fan}.Curve(kStartControl, standsStill ? Byte(curve.x[1]) : kRunFromStart);
      return;
    }
    case FanMode::FullSpeed: FanRegsFullSpeed(chip, fan); return;
  }
}
