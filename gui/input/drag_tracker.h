// The drag tracker: moves its target view with the pointer while the button that pressed it is held, and measures
// how fast the pointer moved just before the release, so that a drag animator can let the view fly on. While held it
// takes one of the application object's capture slots, through which every pointer move reaches it.
#pragma once

#include <array>
#include <cstdint>

#include "gui/app/application.h"
#include "gui/input/drag_mode.h"
#include "gui/kit/ref.h"
#include "gui/view/view.h"

class DragTracker {
 public:
  // The velocities of this many moves are kept; a release after fewer is not a fling.
  static constexpr size_t kVelocitySamples = 5;
  // A release nearer than this to the press, on both axes, has no velocity.
  static constexpr int32_t kFlingDistance = 10;
  // With the inverse-scaled drag, a view moves this many pixels against the pointer for each pixel of its height.
  static constexpr int32_t kInverseDragScale = 456;

  explicit DragTracker(DragMode mode, GuiApplication& app = GuiAppGet());
  DragTracker(const DragTracker&) = delete;
  // Gives its capture slot back, should it still hold one.
  ~DragTracker();

  void SetTarget(CView* view) { target_ = view; }
  CView* Target() const { return target_.Get(); }
  DragMode Mode() const { return mode_; }
  void SetMode(DragMode mode) { mode_ = mode; }
  void SetBounds(int32_t minimumLeft, int32_t minimumTop, int32_t maximumLeft, int32_t maximumTop);
  void SetInverseScaled(bool on) { inverseScaled_ = on; }

  void Press();
  void Move(int32_t x, int32_t y);
  void Release();

  bool Captured() const { return captured_; }
  int32_t CaptureSlot() const { return captureSlot_; }
  size_t SampleCount() const { return sampleCount_; }
  double ReleaseVelocityX() const { return releaseVelocityX_; }
  double ReleaseVelocityY() const { return releaseVelocityY_; }

 private:
  struct Sample {
    uint64_t counter = 0;
    int32_t x = 0;
    int32_t y = 0;
  };

  void TakeSample(int32_t x, int32_t y);

  GuiApplication& app_;
  MoveCapture<DragTracker> capture_{*this};
  bool captured_ = false;
  WeakRef<CView> target_;
  DragMode mode_;
  int32_t minimumLeft_ = kNoBound;
  int32_t minimumTop_ = kNoBound;
  int32_t maximumLeft_ = kNoBound;
  int32_t maximumTop_ = kNoBound;
  int32_t pressX_ = 0;
  int32_t pressY_ = 0;
  int32_t offsetX_ = 0;
  int32_t offsetY_ = 0;
  int32_t captureSlot_ = -1;
  Sample previous_;
  Sample latest_;
  std::array<double, kVelocitySamples> velocityX_{};
  std::array<double, kVelocitySamples> velocityY_{};
  size_t sampleIndex_ = 0;
  size_t sampleCount_ = 0;
  double releaseVelocityX_ = 0.0;
  double releaseVelocityY_ = 0.0;
  bool inverseScaled_ = false;
};
