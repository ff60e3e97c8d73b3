#include "gui/input/drag_animator.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMsPerSecond = 1000.0;

}  // namespace

DragAnimator::DragAnimator(DragMode mode, GuiApplication& app, AnimationManager& animations)
    : animations_(animations), tracker_(mode, app), flingMode_(mode) {}

void DragAnimator::SetTarget(CView* view) {
  tracker_.SetTarget(view);
  flingTarget_ = view;
}

void DragAnimator::SetFlingBounds(int32_t minimumLeft, int32_t maximumLeft, int32_t minimumTop, int32_t maximumTop) {
  minimumLeft_ = minimumLeft;
  maximumLeft_ = maximumLeft;
  minimumTop_ = minimumTop;
  maximumTop_ = maximumTop;
}

void DragAnimator::SetSnap(bool on, int32_t stepX, int32_t stepY) {
  snap_ = on;
  snapStepX_ = stepX;
  snapStepY_ = stepY;
}

void DragAnimator::StopFlight() {
  if (fling_.record().running) animations_.Stop(fling_.record());
}

void DragAnimator::OnPress() {
  StopFlight();
  tracker_.Press();
}

int32_t DragAnimator::FlightEnd(int32_t start, int32_t velocity, double seconds, int32_t snapStep) const {
  const double deceleration = velocity < 0 ? -deceleration_ : deceleration_;
  int32_t end = static_cast<int32_t>(velocity * seconds + start - deceleration * seconds * seconds * 0.5);
  if (snap_ && snapStep != 0) {
    const int32_t step = velocity < 0 ? -std::abs(snapStep) : std::abs(snapStep);
    end = step * ((end + step / 2) / step);
  }
  return end;
}

void DragAnimator::OnRelease() {
  tracker_.Release();
  CView* view = flingTarget_.Get();
  const auto velocityX = static_cast<int32_t>(tracker_.ReleaseVelocityX());
  const auto velocityY = static_cast<int32_t>(tracker_.ReleaseVelocityY());
  const bool still = (flingMode_ == DragMode::Horizontal && velocityX == 0) ||
                     (flingMode_ == DragMode::Vertical && velocityY == 0) ||
                     (flingMode_ == DragMode::Both && velocityX == 0 && velocityY == 0);
  if (still || !view) return;
  const double secondsX = std::abs(velocityX) / static_cast<double>(deceleration_);
  const double secondsY = std::abs(velocityY) / static_cast<double>(deceleration_);
  const double seconds = std::max({secondsX, secondsY, kShortestFlightSeconds});
  startLeft_ = view->GetLeft();
  startTop_ = view->GetTop();
  endLeft_ = FlightEnd(startLeft_, velocityX, secondsX, snapStepX_);
  endTop_ = FlightEnd(startTop_, velocityY, secondsY, snapStepY_);
  StopFlight();
  fling_.record().durationMs = static_cast<uint32_t>(seconds * kMsPerSecond);
  fling_.SetEasing(flingEasing_);
  animations_.Start(fling_.record());
}

void DragAnimator::FlingStep(int32_t, double value) {
  CView* view = flingTarget_.Get();
  if (!view) return;
  const auto left =
      HoldWithin(static_cast<int32_t>((endLeft_ - startLeft_) * value + startLeft_), minimumLeft_, maximumLeft_);
  const auto top =
      HoldWithin(static_cast<int32_t>((endTop_ - startTop_) * value + startTop_), minimumTop_, maximumTop_);
  switch (flingMode_) {
    case DragMode::Horizontal: view->SetLeft(left); break;
    case DragMode::Vertical: view->SetTop(top); break;
    case DragMode::Both: view->SetPosition(left, top); break;
  }
}
