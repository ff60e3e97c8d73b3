// The register map of the board's hardware-monitor chip as far as the setup programs it: the fans' curves. Each fan
// runs from a start temperature and duty up a slope (eighths of a duty step per degree) to full duty at an end
// temperature, with an optional middle point past which the slope grows by a delta; bank 0 holds the curve of fan n
// (1-3) from 0x60 + 8 (n - 1), bank 2 its middle segment from 0x10 + 16 (n - 1). A new curve takes effect once the
// fan's update bit (bank 0, register n + 20) and the chip's global update bit have been set and the global bit
// cleared again.
#pragma once

#include <cstdint>

namespace monitor_chip {
inline constexpr uint8_t kCurveBank = 0;
inline constexpr uint8_t kSegmentBank = 2;
inline constexpr uint8_t kCurveBase = 0x60;
inline constexpr uint8_t kCurveStride = 8;
inline constexpr uint8_t kSegmentBase = 0x10;
inline constexpr uint8_t kSegmentStride = 16;
enum CurveReg : uint8_t {
  kStartControl = 0,
  kStartTemperature = 1,
  kEndTemperature = 2,
  kStartDuty = 3,
  kSlope = 4,
  kSlopeFraction = 5,
};
// Segments 2 and 3 are never used by the setup, which keeps them off.
enum SegmentReg : uint8_t {
  kMidTemperature = 0,
  kMidSlopeDelta = 1,
  kMidReserved = 3,
  kSecondSegment = 5,
  kThirdSegment = 9,
};
// Start control: 0x80 runs the curve from its start temperature; any other value is the temperature below which the
// fan stands still.
inline constexpr uint8_t kRunFromStart = 0x80;
// The delta has seven bits and no sign: the slope only grows at the middle point.
inline constexpr uint8_t kSegmentEnabled = 0x80;
inline constexpr uint8_t kSevenBits = 0x7F;
inline constexpr int kSlopeScale = 8;
inline constexpr uint8_t kFanUpdateBase = 20;
inline constexpr uint8_t kGlobalUpdate = 0x0A;
inline constexpr uint8_t kUpdateBit = 0x80;
}  // namespace monitor_chip
