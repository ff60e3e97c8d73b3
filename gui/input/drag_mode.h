// What the drag, fling and resize trackers share: the axes they move, the value that leaves a bound open, and what
// they put into the application object's capture slot while the button is held.
#pragma once

#include <cstdint>
#include <limits>

#include "gui/app/listeners.h"

enum class DragMode : int32_t {
  Horizontal = 0,
  Vertical = 1,
  Both = 2,
};

inline constexpr bool MovesHorizontally(DragMode mode) { return mode != DragMode::Vertical; }
inline constexpr bool MovesVertically(DragMode mode) { return mode != DragMode::Horizontal; }

// No real bound can take this value: a scroll range that ends one pixel short of 0 is -1, and must stay a bound.
inline constexpr int32_t kNoBound = std::numeric_limits<int32_t>::min();

// The value held within [minimum, maximum], each side only when it is bounded. A minimum above the maximum ends at
// the maximum.
inline constexpr int32_t HoldWithin(int32_t value, int32_t minimum, int32_t maximum) {
  if (minimum != kNoBound && value < minimum) value = minimum;
  if (maximum != kNoBound && value > maximum) value = maximum;
  return value;
}

// A capture that hands every pointer move to its tracker and hears nothing else.
template <typename Tracker>
class MoveCapture final : public PointerListener {
 public:
  explicit MoveCapture(Tracker& tracker) : tracker_(tracker) {}
  void OnMove(const PointerPoint& point) override { tracker_.Move(point.x, point.y); }

 private:
  Tracker& tracker_;
};
