/*
 * Simulates the monitor chip: a load that depends only on elapsed seconds heats two sensors, fan
 * curves in the register banks turn the temperatures into duties, and the rotors follow with a
 * lag. Advance drives this loop, in which Measure and TargetRpm feed each other, because the first
 * fan's speed cools the processor. Measure also copies the results into the readout bank, so
 * register reads and the direct getters agree.
 */
#include "board/monitor/monitor_chip.h"

#include <algorithm>

using namespace monitor_chip;

namespace {

// Indexed like rpm_; the first entry also scales the cooling in Measure.
constexpr std::array<uint32_t, 4> kMaximumRpm = {2200, 1600, 1600, 1980};
// A rotor covers half the way to its new speed each second.
constexpr uint32_t kRotorLagDivisor = 2;

// The processor idles at 33 C and a full load adds 24 C; a fan at full duty takes 8 C off.
constexpr uint32_t kIdleTenths = 330;
constexpr uint32_t kLoadTenths = 240;
constexpr uint32_t kFanCoolingTenths = 80;
// The load rises and falls over two minutes, with a flutter every few seconds.
constexpr uint32_t kLoadPeriodSeconds = 120;
constexpr uint32_t kFlutterTenths[] = {0, 4, 9, 3, 7, 1, 6, 2};
constexpr uint32_t kBoardIdleTenths = 290;
constexpr uint32_t kBoardLoadTenths = 45;
constexpr uint32_t kTenthsPerDegree = 10;

// The curve the chip wakes with: from 35 C at duty 77 to full duty at 80 C.
constexpr uint8_t kPowerOnStart = 35, kPowerOnEnd = 80, kPowerOnDuty = 77;

// Indexed by the value of Rail, so the two orders must match.
constexpr std::array<uint32_t, 4> kNominalMillivolts = {1248, 3344, 5040, 12096};
constexpr uint32_t kCoreDroopMillivolts = 36;  // at full load

// The load from 0 to 1000: a triangle over the period.
uint32_t LoadPermille(uint32_t seconds) {
  // Second 30 gives 30 x 1000 / 60 = 500, second 60 the peak of 1000, and second 90 is back at
  // 500.
  const uint32_t phase = seconds % kLoadPeriodSeconds;
  const uint32_t half = kLoadPeriodSeconds / 2;
  return (phase < half ? phase : kLoadPeriodSeconds - phase) * 1000 / half;
}

}  // namespace

MonitorChip::MonitorChip() {
  for (size_t fan = 0; fan < kCurveFans; ++fan) {
    Curve(fan, kStartControl) = kRunFromStart;
    Curve(fan, kStartTemperature) = kPowerOnStart;
    Curve(fan, kEndTemperature) = kPowerOnEnd;
    Curve(fan, kStartDuty) = kPowerOnDuty;
    Curve(fan, kSlope) = (kMaximumDuty - kPowerOnDuty) * kSlopeScale / (kPowerOnEnd - kPowerOnStart);
  }
  // The fans have spun up by the time anybody asks.
  Measure();
  // TargetRpm needs the temperatures from the Measure above; the Measure below then publishes
  // these speeds and their cooling.
  for (size_t fan = 0; fan < rpm_.size(); ++fan) rpm_[fan] = TargetRpm(fan);
  Measure();
}

uint32_t MonitorChip::TargetRpm(size_t fan) const {
  const bool cpuSensor = fan == static_cast<size_t>(Fan::Cpu) || fan == static_cast<size_t>(Fan::CpuOpt);
  const uint32_t celsius = (cpuSensor ? cpuTenths_ : boardTenths_) / kTenthsPerDegree;
  // The CpuOpt fan has no curve of its own and follows curve 0. The other fans use the curve of
  // their own index.
  const uint8_t duty = CurveDuty(fan == static_cast<size_t>(Fan::CpuOpt) ? 0 : fan, celsius);
  return duty < kStallDuty ? 0 : kMaximumRpm[fan] * duty / kMaximumDuty;
}

uint8_t MonitorChip::Read(uint8_t bank, uint8_t reg) const { return bank < kBanks ? registers_[bank][reg] : 0; }

void MonitorChip::Write(uint8_t bank, uint8_t reg, uint8_t value) {
  // Only Measure changes the readout bank, so a write cannot falsify a reading.
  if (bank >= kBanks || bank == kReadoutBank) return;
  registers_[bank][reg] = value;
}

uint8_t MonitorChip::CurveDuty(size_t fan, uint32_t celsius) const {
  if (fan >= kCurveFans) return 0;
  const uint8_t control = CurveAt(fan, kStartControl);
  // Unless the control is kRunFromStart, it is a temperature below which the fan stands still.
  // Otherwise the start duty holds all the way down.
  if (control != kRunFromStart && celsius < control) return 0;
  const int start = CurveAt(fan, kStartTemperature);
  const int end = CurveAt(fan, kEndTemperature);
  const int duty = CurveAt(fan, kStartDuty);
  const int t = static_cast<int>(celsius);
  if (t <= start) return static_cast<uint8_t>(duty);
  if (t >= end) return kMaximumDuty;

  const int slope = CurveAt(fan, kSlope) & kSevenBits;
  const uint8_t delta = SegmentAt(fan, kMidSlopeDelta);
  const int mid = SegmentAt(fan, kMidTemperature);
  int eighths = duty * kSlopeScale;
  // Above an enabled middle temperature the slope grows by the delta. With start 35, middle 50,
  // slope 10 and delta 5, 60 C adds 10 x 15 + 15 x 10 = 300 units of 1/kSlopeScale, against 250
  // without the segment.
  if ((delta & kSegmentEnabled) && mid > start && t > mid) {
    eighths += slope * (mid - start) + (slope + (delta & kSevenBits)) * (t - mid);
  } else {
    eighths += slope * (t - start);
  }
  // A steep slope can pass full duty before the end temperature, and the cast would wrap without
  // the clamp.
  return static_cast<uint8_t>(std::clamp(eighths / kSlopeScale, 0, int{kMaximumDuty}));
}

void MonitorChip::Advance(uint32_t seconds) {
  // Goes second by second, since each second's speeds affect the next temperatures.
  for (uint32_t step = 0; step < seconds; ++step) {
    ++seconds_;
    Measure();
    for (size_t fan = 0; fan < rpm_.size(); ++fan) {
      const uint32_t target = TargetRpm(fan);
      const uint32_t gap = target > rpm_[fan] ? target - rpm_[fan] : rpm_[fan] - target;
      // At least 1 while a gap remains, or halving would stop 1 rpm short: a gap of 5 shrinks to
      // 3, 2, 1, 0. This `step` is separate from the loop's counter.
      const uint32_t step = std::max<uint32_t>(gap / kRotorLagDivisor, gap == 0 ? 0 : 1);
      rpm_[fan] = target > rpm_[fan] ? rpm_[fan] + step : rpm_[fan] - step;
    }
    Measure();
  }
}

void MonitorChip::Measure() {
  const uint32_t load = LoadPermille(seconds_);
  const uint32_t flutter = kFlutterTenths[seconds_ % std::size(kFlutterTenths)];
  const uint32_t cooling = kFanCoolingTenths * rpm_[0] / kMaximumRpm[0];
  // The subtraction is unsigned, and the limit keeps it from wrapping. At second 30 with the first
  // fan at 1100 rpm it gives 330 + 120 + 6 - 40 = 416, or 41.6 C.
  cpuTenths_ = kIdleTenths + kLoadTenths * load / 1000 + flutter - std::min(cooling, kIdleTenths);
  boardTenths_ = kBoardIdleTenths + kBoardLoadTenths * load / 1000;

  auto& readout = registers_[kReadoutBank];
  readout[kCpuTemperatureReadout] = static_cast<uint8_t>(cpuTenths_ / kTenthsPerDegree);
  readout[kBoardTemperatureReadout] = static_cast<uint8_t>(boardTenths_ / kTenthsPerDegree);
  for (size_t fan = 0; fan < rpm_.size(); ++fan) {
    // Two bytes for each fan, low byte first: 1600 rpm is stored as 0x40, 0x06.
    readout[kFanSpeedReadout + 2 * fan] = static_cast<uint8_t>(rpm_[fan]);
    readout[kFanSpeedReadout + 2 * fan + 1] = static_cast<uint8_t>(rpm_[fan] >> 8);
  }
}

uint32_t MonitorChip::TemperatureTenths(bool processor) const { return processor ? cpuTenths_ : boardTenths_; }

uint32_t MonitorChip::Millivolts(Rail rail) const {
  const uint32_t nominal = kNominalMillivolts[static_cast<size_t>(rail)];
  const uint32_t load = LoadPermille(seconds_);
  // The core voltage sags under load: 1248 mV at none, 1230 at half and 1212 at full.
  if (rail == Rail::Core) return nominal - kCoreDroopMillivolts * load / 1000;
  // The supply rails ripple by a few millivolts.
  return nominal + kFlutterTenths[seconds_ % std::size(kFlutterTenths)] * 2;
}
