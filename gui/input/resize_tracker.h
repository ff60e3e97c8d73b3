// The resize tracker: while the button that pressed it is held, the pointer's travel since the press is added to its
// target view's width and height, within the tracker's limits.
#pragma once

#include <cstdint>

#include "gui/app/application.h"
#include "gui/input/drag_mode.h"
#include "gui/kit/ref.h"
#include "gui/view/view.h"

class ResizeTracker {
 public:
  explicit ResizeTracker(DragMode mode, GuiApplication& app = GuiAppGet());
  ResizeTracker(const ResizeTracker&) = delete;
  ~ResizeTracker();

  void SetTarget(CView* view) { target_ = view; }
  CView* Target() const { return target_.Get(); }
  void SetLimits(int32_t minimumWidth, int32_t minimumHeight, int32_t maximumWidth, int32_t maximumHeight);

  void Press();
  void Move(int32_t x, int32_t y);
  void Release();

  bool Captured() const { return captured_; }
  int32_t CaptureSlot() const { return captureSlot_; }

 private:
  GuiApplication& app_;
  MoveCapture<ResizeTracker> capture_{*this};
  WeakRef<CView> target_;
  DragMode mode_;
  int32_t minimumWidth_ = kNoBound;
  int32_t minimumHeight_ = kNoBound;
  int32_t maximumWidth_ = kNoBound;
  int32_t maximumHeight_ = kNoBound;
  bool captured_ = false;
  int32_t pressX_ = 0;
  int32_t pressY_ = 0;
  int32_t pressWidth_ = 0;
  int32_t pressHeight_ = 0;
  int32_t captureSlot_ = -1;
};
