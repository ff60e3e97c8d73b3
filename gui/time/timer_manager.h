// The timer manager: timers counted in ticks of 100 ms, served by one periodic timer of the application object.
// A view timer calls its view's `OnTimer` with an argument; a callback timer calls an object. Both are named by an
// i32 handle: a view timer by its index, a callback timer by its index with the top bit set, and -1 names none.
// The owner of a timer stops it; a view timer whose view has died does nothing until its owner gives it another.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "gui/app/application.h"
#include "gui/kit/ref.h"
#include "gui/view/view.h"

using TimerHandle = int32_t;
inline constexpr TimerHandle kNoTimer = -1;

// What a callback timer calls.
class TimerCallback {
 public:
  virtual void OnTimer() = 0;

 protected:
  ~TimerCallback() = default;
};

class TimerManager final : public PeriodicTimer {
 public:
  static constexpr uint32_t kTickMs = 100;
  static constexpr size_t kViewTimers = 64;
  static constexpr size_t kCallbackTimers = 64;
  static constexpr uint32_t kCallbackHandleBit = 0x8000'0000;

  // The driver's manager, served by the driver's application object.
  static TimerManager& Get();

  // Registers with `app` for a tick every 100 ms; when its table is full nothing ticks the manager.
  explicit TimerManager(GuiApplication& app);
  ~TimerManager();

  int32_t ApplicationTimerIndex() const { return applicationIndex_; }

  // A timer that calls `callback` every `periodTicks` ticks, the first time `periodTicks` ticks from now. -1 when all
  // are in use.
  TimerHandle AddCallback(TimerCallback& callback, int32_t periodTicks);
  // The first inactive view timer, given to `view`, first due in `countdownTicks`; -1 when all are in use.
  TimerHandle AddViewTimer(CView& view, int32_t periodTicks, int32_t countdownTicks, uint32_t argument);
  // The view timer's view becomes `view`; its count goes on.
  void SetViewTimerView(TimerHandle handle, CView* view);
  CView* ViewTimerView(TimerHandle handle) const;
  // Makes the timer inactive; an unknown handle is ignored.
  void Stop(TimerHandle handle);
  bool Active(TimerHandle handle) const;

  void OnTick() override { Tick(); }
  void Tick();

 private:
  struct ViewTimer {
    bool active = false;
    WeakRef<CView> view;
    int32_t period = 0;
    int32_t countdown = 0;
    uint32_t argument = 0;
  };
  struct CallbackTimer {
    bool active = false;
    TimerCallback* callback = nullptr;
    int32_t period = 0;
    int32_t countdown = 0;
  };

  static std::optional<size_t> ViewIndex(TimerHandle handle);
  static std::optional<size_t> CallbackIndex(TimerHandle handle);

  GuiApplication& app_;
  std::array<ViewTimer, kViewTimers> viewTimers_{};
  std::array<CallbackTimer, kCallbackTimers> callbackTimers_{};
  int32_t applicationIndex_ = -1;
};

inline TimerManager& TimerManagerGet() { return TimerManager::Get(); }
