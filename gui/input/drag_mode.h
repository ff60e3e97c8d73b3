// What the drag, fling and resize trackers move, and the value that leaves a bound open.
#pragma once

#include <cstdint>

enum class DragMode : int32_t {
  Horizontal = 0,
  Vertical = 1,
  Both = 2,
};

inline constexpr bool MovesHorizontally(DragMode mode) { return mode != DragMode::Vertical; }
inline constexpr bool MovesVertically(DragMode mode) { return mode != DragMode::Horizontal; }

inline constexpr int32_t kNoBound = -1;

// The value held within [minimum, maximum], each side only when it is bounded. A minimum above the maximum ends at
// the maximum.
inline constexpr int32_t HoldWithin(int32_t value, int32_t minimum, int32_t maximum) {
  if (minimum != kNoBound && value < minimum) value = minimum;
  if (maximum != kNoBound && value > maximum) value = maximum;
  return value;
}
