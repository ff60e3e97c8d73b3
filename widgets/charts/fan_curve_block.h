// The fan curve record that the fan-control data keeps for each fan and that the fan charts draw: the fan's type,
// mode and control variant, and a five-point temperature-to-duty curve for each mode. The fan page hands the charts a
// copy whose curves it has already turned into chart pixels (x from the drawing area's left edge, y from its top).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

enum class FanMode : uint32_t {
  Standard = 0,
  Silent = 1,
  Turbo = 2,
  Manual = 3,
  FullSpeed = 4,
};

enum class FanControlVariant : uint32_t {
  Pwm = 0,
  Dc = 1,
  Fixed = 2,  // the processor fan: no variant to switch
};

inline constexpr size_t kFanCurvePoints = 5;

// Five temperatures, then five duties; in a chart's copy, pixels.
struct FanCurve {
  std::array<uint32_t, kFanCurvePoints> x{};
  std::array<uint32_t, kFanCurvePoints> y{};
};

struct FanCurveBlock {
  uint32_t fanType = 0;
  FanMode mode = FanMode::Standard;
  FanControlVariant controlVariant = FanControlVariant::Pwm;
  uint8_t fanOffSupported = 0;
  uint8_t fanOff = 0;  // Manual mode: the fan stands still below the second point
  uint16_t reserved = 0;
  FanCurve standard;
  FanCurve turbo;
  FanCurve silent;
  FanCurve fullSpeed;
  FanCurve manual;
  uint32_t firstManualTemperature = 0;
  uint32_t minimumDuty = 0;

  // The curve of `mode`; none for a mode that has no curve.
  const FanCurve* CurveOf(FanMode of) const {
    switch (of) {
      case FanMode::Standard: return &standard;
      case FanMode::Silent: return &silent;
      case FanMode::Turbo: return &turbo;
      case FanMode::Manual: return &manual;
      case FanMode::FullSpeed: return &fullSpeed;
    }
    return nullptr;
  }
};

inline constexpr size_t kFanCurveBlockSize = 224;
static_assert(sizeof(FanCurveBlock) == kFanCurveBlockSize);
static_assert(offsetof(FanCurveBlock, fanOffSupported) == 12);
static_assert(offsetof(FanCurveBlock, fanOff) == 13);
static_assert(offsetof(FanCurveBlock, standard) == 4 * sizeof(uint32_t));
static_assert(offsetof(FanCurveBlock, turbo) == 14 * sizeof(uint32_t));
static_assert(offsetof(FanCurveBlock, silent) == 24 * sizeof(uint32_t));
static_assert(offsetof(FanCurveBlock, fullSpeed) == 34 * sizeof(uint32_t));
static_assert(offsetof(FanCurveBlock, manual) == 44 * sizeof(uint32_t));
static_assert(offsetof(FanCurveBlock, minimumDuty) == 55 * sizeof(uint32_t));

// The block in an attribute's bytes; none when they are fewer than a block.
inline std::optional<FanCurveBlock> FanCurveBlockFromBytes(std::span<const uint8_t> bytes) {
  if (bytes.size() < kFanCurveBlockSize) return std::nullopt;
  FanCurveBlock block;
  std::memcpy(&block, bytes.data(), kFanCurveBlockSize);
  return block;
}
