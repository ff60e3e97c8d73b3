// What the setup tree asks of the application object and its timer manager: the focus, the pointer's hover and
// captures, and the page's refresh timer. The page holder and the graphics overlay belong to the graphical entry,
// which derives from this link to add them.
#pragma once

#include "gui/app/application.h"
#include "gui/time/timer_manager.h"
#include "gui/tree/tree_needs.h"

class ApplicationTreeLink : public TreeAppNeeds {
 public:
  ApplicationTreeLink(GuiApplication& app, TimerManager& timers) : app_(app), timers_(timers) {}

  void ClearFocus() override { app_.ClearFocus(); }
  void SetFocus(CView& view) override { app_.SetFocus(view); }
  void EnsureFocus() override { app_.EnsureFocus(); }
  void ResetPointer() override { app_.ResetPointer(); }
  void CancelPointer() override { app_.CancelPointer(); }

  // The page timer calls its view with no argument.
  int32_t TakeViewTimer(CView& view, uint32_t period, uint32_t countdown) override {
    return timers_.AddViewTimer(view, static_cast<int32_t>(period), static_cast<int32_t>(countdown), 0);
  }
  void PointViewTimer(int32_t index, CView* view) override { timers_.SetViewTimerView(index, view); }

 protected:
  ~ApplicationTreeLink() = default;

 private:
  GuiApplication& app_;
  TimerManager& timers_;
};
