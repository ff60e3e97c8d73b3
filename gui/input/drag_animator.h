// The drag animator: a drag tracker whose view, released while moving, flies on and slows to a stop under a
// constant deceleration, optionally ending on a grid of snap steps. A new press stops the flight at once.
#pragma once

#include <cstdint>

#include "gui/input/drag_tracker.h"
#include "gui/time/animation.h"

class DragAnimator final : private AnimationTarget {
 public:
  // Pixels per second squared.
  static constexpr float kDeceleration = 1400.0f;
  // A flight lasts at least this long.
  static constexpr double kShortestFlightSeconds = 0.5;

  explicit DragAnimator(DragMode mode, GuiApplication& app = GuiAppGet(),
                        AnimationManager& animations = AnimationManagerGet());
  DragAnimator(const DragAnimator&) = delete;

  DragTracker& Tracker() { return tracker_; }
  // The view that is dragged and flies.
  void SetTarget(CView* view);
  void SetFlingBounds(int32_t minimumLeft, int32_t maximumLeft, int32_t minimumTop, int32_t maximumTop);
  void SetSnap(bool on, int32_t stepX, int32_t stepY);
  void SetFlingEasing(Easing easing) { flingEasing_ = easing; }

  void OnPress();
  void OnRelease();

  const Animation& Flight() const { return fling_.record(); }
  int32_t FlingEndLeft() const { return endLeft_; }
  int32_t FlingEndTop() const { return endTop_; }

 private:
  void OnTargetProgress(int32_t argument, double value) override { FlingStep(argument, value); }
  void FlingStep(int32_t argument, double value);
  void StopFlight();
  // Where an axis ends that starts at `start` with `velocity`, slowing for `seconds`.
  int32_t FlightEnd(int32_t start, int32_t velocity, double seconds, int32_t snapStep) const;

  AnimationManager& animations_;
  DragTracker tracker_;
  AnimationAdapter fling_{*this, 0, EaseLinear};
  WeakRef<CView> flingTarget_;
  DragMode flingMode_;
  float deceleration_ = kDeceleration;
  int32_t minimumLeft_ = kNoBound;
  int32_t maximumLeft_ = kNoBound;
  int32_t minimumTop_ = kNoBound;
  int32_t maximumTop_ = kNoBound;
  int32_t startLeft_ = 0;
  int32_t startTop_ = 0;
  int32_t endLeft_ = 0;
  int32_t endTop_ = 0;
  bool snap_ = true;
  int32_t snapStepX_ = 0;
  int32_t snapStepY_ = 0;
  Easing flingEasing_ = EaseOutQuad;
};
