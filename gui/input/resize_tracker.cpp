#include "gui/input/resize_tracker.h"

ResizeTracker::ResizeTracker(DragMode mode, GuiApplication& app) : app_(app), mode_(mode) {}

ResizeTracker::~ResizeTracker() { app_.RemovePointerListener(captureSlot_, capture_); }

void ResizeTracker::SetLimits(int32_t minimumWidth, int32_t minimumHeight, int32_t maximumWidth,
                              int32_t maximumHeight) {
  minimumWidth_ = minimumWidth;
  minimumHeight_ = minimumHeight;
  maximumWidth_ = maximumWidth;
  maximumHeight_ = maximumHeight;
}

void ResizeTracker::Press() {
  CView* view = target_.Get();
  if (!view) return;
  pressX_ = app_.PointerX();
  pressY_ = app_.PointerY();
  pressWidth_ = view->GetWidth();
  pressHeight_ = view->GetHeight();
  captureSlot_ = app_.AddPointerListener(capture_);
  captured_ = true;
}

void ResizeTracker::Move(int32_t x, int32_t y) {
  CView* view = target_.Get();
  if (!captured_ || !view) return;
  if (MovesHorizontally(mode_)) view->SetWidth(HoldWithin(x + pressWidth_ - pressX_, minimumWidth_, maximumWidth_));
  if (MovesVertically(mode_)) view->SetHeight(HoldWithin(y + pressHeight_ - pressY_, minimumHeight_, maximumHeight_));
}

void ResizeTracker::Release() {
  if (captureSlot_ != -1) {
    app_.RemovePointerListener(captureSlot_, capture_);
    captureSlot_ = -1;
  }
  captured_ = false;
}
