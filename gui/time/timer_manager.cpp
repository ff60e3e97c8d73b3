#include "gui/time/timer_manager.h"

TimerManager& TimerManager::Get() {
  static TimerManager manager(GuiAppGet());
  return manager;
}

TimerManager::TimerManager(GuiApplication& app) : app_(app) {
  applicationIndex_ = app.AddPeriodicTimer(*this, kTickMs);
}

TimerManager::~TimerManager() { app_.ForgetPeriodicTimer(*this); }

TimerHandle TimerManager::AddCallback(TimerCallback& callback, int32_t periodTicks) {
  for (size_t i = 0; i < callbackTimers_.size(); ++i) {
    CallbackTimer& timer = callbackTimers_[i];
    if (timer.active) continue;
    timer = {true, &callback, periodTicks, periodTicks};
    return static_cast<TimerHandle>(i | kCallbackHandleBit);
  }
  return kNoTimer;
}

TimerHandle TimerManager::AddViewTimer(CView& view, int32_t periodTicks, int32_t countdownTicks, uint32_t argument) {
  for (size_t i = 0; i < viewTimers_.size(); ++i) {
    ViewTimer& timer = viewTimers_[i];
    if (timer.active) continue;
    timer = {true, &view, periodTicks, countdownTicks, argument};
    return static_cast<TimerHandle>(i);
  }
  return kNoTimer;
}

std::optional<size_t> TimerManager::ViewIndex(TimerHandle handle) {
  if (handle < 0 || static_cast<size_t>(handle) >= kViewTimers) return std::nullopt;
  return static_cast<size_t>(handle);
}

std::optional<size_t> TimerManager::CallbackIndex(TimerHandle handle) {
  const uint32_t bits = static_cast<uint32_t>(handle);
  if (handle == kNoTimer || (bits & kCallbackHandleBit) == 0) return std::nullopt;
  const size_t index = bits & ~kCallbackHandleBit;
  if (index >= kCallbackTimers) return std::nullopt;
  return index;
}

void TimerManager::SetViewTimerView(TimerHandle handle, CView* view) {
  if (const auto index = ViewIndex(handle)) viewTimers_[*index].view = view;
}

CView* TimerManager::ViewTimerView(TimerHandle handle) const {
  const auto index = ViewIndex(handle);
  return index ? viewTimers_[*index].view.Get() : nullptr;
}

void TimerManager::Stop(TimerHandle handle) {
  if (const auto index = ViewIndex(handle)) viewTimers_[*index].active = false;
  if (const auto index = CallbackIndex(handle)) callbackTimers_[*index].active = false;
}

bool TimerManager::Active(TimerHandle handle) const {
  if (const auto index = ViewIndex(handle)) return viewTimers_[*index].active;
  if (const auto index = CallbackIndex(handle)) return callbackTimers_[*index].active;
  return false;
}

void TimerManager::Tick() {
  for (ViewTimer& timer : viewTimers_) {
    if (!timer.active || --timer.countdown > 0) continue;
    timer.countdown = timer.period;
    // Held for the call: the view's control may take the view out of the tree.
    if (Ref<CView> view{timer.view.Get()}) view->OnTimer(timer.argument);
  }
  for (CallbackTimer& timer : callbackTimers_) {
    if (!timer.active || --timer.countdown > 0) continue;
    timer.countdown = timer.period;
    timer.callback->OnTimer();
  }
}
