// The fan-control data of the three fans: their curves loaded from the fan stores ("Ventra", "VentraConfig"), the
// calibration variables and the board's fan header offset, one static record per fan and control variant and one
// current record per fan; the user's choices written back into "Ventra"; and the chip's registers programmed to
// match. The Brisk and fan pages read the current records; the fan page switches variants and applies settings.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "uefi/base.h"
#include "uefi/handles.h"
#include "widgets/charts/fan_curve_block.h"

// The fans by their type, as the fan records and the fan page know them.
namespace fan_type {
inline constexpr uint32_t kCpu = 14;
inline constexpr uint32_t kChassis1 = 15;
inline constexpr uint32_t kChassis2 = 16;
}  // namespace fan_type

struct FanTableEntry {
  uint32_t fanType;
  StringId name;  // also the fan's key on the fan page
  uint16_t flag;  // 1 for the fans that can switch between DC and PWM control
};

inline constexpr size_t kFanTableSize = 3;
extern const std::array<FanTableEntry, kFanTableSize> kFanTable;

// A percentage and a chip duty (0-255) in each other's terms, rounded to the nearest.
uint32_t FanDutyOfPercent(uint32_t percent);
uint32_t FanPercentOfDuty(uint32_t duty);

// Keeps the Manual curve's points in order from `first`: each at least 5 degrees past the one before, the last at
// no more than 75 degrees.
void FanManualNormalize(FanCurve& manual, uint32_t first);

class FanControl {
 public:
  FanControl();
  FanControl(const FanControl&) = delete;

  // Loads every fan's records from the stores and variables, makes each fan's chosen variant current, and publishes
  // the current records again. A store or variable that is missing or of the wrong size leaves the defaults.
  void FanDataLoad();
  // The fan page's DC/PWM switch: sets the fan header's mode for a chassis fan and makes that variant's record
  // current. Nothing is stored and no curve is programmed.
  void FanSelectVariant(uint32_t fanType, FanControlVariant variant);
  // The fan page's choice for one fan: `curve` (temperatures, then duties) is the Manual curve when `mode` is
  // Manual. Writes the choice into "Ventra" and programs the chip; without "Ventra" nothing happens, without the
  // chip nothing is programmed.
  void FanApplySettings(uint32_t fanType, FanMode mode, const FanCurve& curve, FanControlVariant variant, bool fanOff);

  // 0 until the data has been loaded.
  size_t FanCount() const { return fanCount_; }
  // The current records, in the order of `kFanTable`.
  std::span<const FanCurveBlock, kFanTableSize> CurrentBlocks() const { return current_; }
  // The current record of a fan type; null for another type.
  const FanCurveBlock* CurrentBlock(uint32_t fanType) const;
  const FanCurveBlock& StaticBlock(size_t fan, FanControlVariant variant) const {
    return static_[StaticIndex(fan, variant)];
  }

 private:
  static constexpr size_t kVariants = 2;
  static size_t StaticIndex(size_t fan, FanControlVariant variant) {
    return fan * kVariants + (variant == FanControlVariant::Dc ? 1 : 0);
  }
  FanCurveBlock& Static(size_t fan, FanControlVariant variant) { return static_[StaticIndex(fan, variant)]; }

  std::array<FanCurveBlock, kFanTableSize * kVariants> static_{};
  std::array<FanCurveBlock, kFanTableSize> current_{};
  size_t fanCount_ = 0;
  std::vector<InstalledProtocol> published_;
};
