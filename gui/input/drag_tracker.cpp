#include "gui/input/drag_tracker.h"

#include <cstdlib>

#include "gui/time/clock.h"

namespace {

constexpr double kMsPerSecond = 1000.0;
constexpr double kNsPerMs = 1'000'000.0;
// Two samples with the same counter value are taken as a millisecond apart.
constexpr double kShortestSampleMs = 1.0;

int32_t ParentAbsoluteX(const CView& view) { return view.GetParent() ? view.GetParent()->GetAbsoluteX() : 0; }
int32_t ParentAbsoluteY(const CView& view) { return view.GetParent() ? view.GetParent()->GetAbsoluteY() : 0; }

}  // namespace

DragTracker::DragTracker(DragMode mode, GuiApplication& app) : app_(app), mode_(mode) {}

DragTracker::~DragTracker() { app_.RemovePointerListener(captureSlot_, capture_); }

void DragTracker::SetBounds(int32_t minimumLeft, int32_t minimumTop, int32_t maximumLeft, int32_t maximumTop) {
  minimumLeft_ = minimumLeft;
  minimumTop_ = minimumTop;
  maximumLeft_ = maximumLeft;
  maximumTop_ = maximumTop;
}

void DragTracker::Press() {
  if (CView* view = target_.Get()) {
    pressX_ = app_.PointerX();
    pressY_ = app_.PointerY();
    offsetX_ = view->GetAbsoluteX() - pressX_;
    offsetY_ = view->GetAbsoluteY() - pressY_;
    captureSlot_ = app_.AddPointerListener(capture_);
    captured_ = true;
    // The first move's speed is measured from the press, not from where the last drag ended.
    latest_ = {ClockCounter(), pressX_, pressY_};
  }
  sampleIndex_ = 0;
  sampleCount_ = 0;
}

void DragTracker::Move(int32_t x, int32_t y) {
  CView* view = target_.Get();
  if (captured_ && view) {
    const int32_t left = HoldWithin(x + offsetX_ - ParentAbsoluteX(*view), minimumLeft_, maximumLeft_);
    int32_t top = y + offsetY_ - ParentAbsoluteY(*view);
    if (inverseScaled_) {
      top = pressY_ + view->GetHeight() * (pressY_ - y) / kInverseDragScale + offsetY_ - ParentAbsoluteY(*view);
    }
    top = HoldWithin(top, minimumTop_, maximumTop_);
    switch (mode_) {
      case DragMode::Horizontal: view->SetLeft(left); break;
      case DragMode::Vertical: view->SetTop(top); break;
      case DragMode::Both: view->SetPosition(left, top); break;
    }
  }
  TakeSample(x, y);
}

void DragTracker::TakeSample(int32_t x, int32_t y) {
  previous_ = latest_;
  latest_ = {ClockCounter(), x, y};
  const uint64_t ticks = latest_.counter >= previous_.counter ? latest_.counter - previous_.counter : 0;
  double ms = static_cast<double>(GuiTicksToNs(ticks)) / kNsPerMs;
  if (ticks == 0) ms = kShortestSampleMs;
  velocityX_[sampleIndex_] = (x - previous_.x) * kMsPerSecond / ms;
  velocityY_[sampleIndex_] = (y - previous_.y) * kMsPerSecond / ms;
  ++sampleCount_;
  sampleIndex_ = (sampleIndex_ + 1) % kVelocitySamples;
}

void DragTracker::Release() {
  // Given back even when the target died during the drag, so that the slot does not stay taken.
  if (captureSlot_ != -1) {
    app_.RemovePointerListener(captureSlot_, capture_);
    captureSlot_ = -1;
  }
  captured_ = false;
  releaseVelocityX_ = 0.0;
  releaseVelocityY_ = 0.0;
  const bool farFromPress =
      std::abs(app_.PointerX() - pressX_) > kFlingDistance || std::abs(app_.PointerY() - pressY_) > kFlingDistance;
  if (sampleCount_ < kVelocitySamples || !farFromPress) return;
  for (size_t i = 0; i < kVelocitySamples; ++i) {
    releaseVelocityX_ += velocityX_[i];
    releaseVelocityY_ += velocityY_[i];
  }
  releaseVelocityX_ /= kVelocitySamples;
  releaseVelocityY_ /= kVelocitySamples;
}
