// Owners of events and of a raised task priority.
#pragma once

#include <functional>
#include <memory>

#include "uefi/system_table.h"

// A span of time in the timer service's unit.
struct Duration {
  uint64_t hundredsOfNanoseconds;
};
constexpr Duration Microseconds(uint64_t count) { return {count * 10}; }
constexpr Duration Milliseconds(uint64_t count) { return Microseconds(count * 1000); }
constexpr Duration Seconds(uint64_t count) { return Milliseconds(count * 1000); }

// Busy-waits; timer events go on firing meanwhile.
inline void Stall(Duration time) { gBoot->Stall(time.hundredsOfNanoseconds / Microseconds(1).hundredsOfNanoseconds); }

// Closes its event when it goes. A handler may close its own event.
class Event {
 public:
  using Handler = std::function<void()>;

  Event() = default;
  Event(Event&& other) { *this = std::move(other); }
  Event& operator=(Event&& other);
  ~Event() { Close(); }

  // Runs the handler whenever the event is signalled.
  static Result<Event> Notify(Tpl tpl, Handler handler);
  // Runs the handler whenever somebody polls or waits for the event while it is not signalled.
  static Result<Event> NotifyWait(Tpl tpl, Handler handler);
  static Result<Event> InGroup(const Guid& group, Tpl tpl, Handler handler);
  // Runs the handler whenever the protocol is installed from now on.
  static Result<Event> OnProtocol(const Guid& protocol, Tpl tpl, Handler handler);
  // Timers start unarmed. One without a handler is for `Signalled` and `WaitForEvent`.
  static Result<Event> Timer();
  static Result<Event> Timer(Tpl tpl, Handler handler);

  Status StartOnce(Duration delay) const {
    return gBoot->SetTimer(event_, TimerDelay::Relative, delay.hundredsOfNanoseconds);
  }
  Status StartPeriodic(Duration period) const {
    return gBoot->SetTimer(event_, TimerDelay::Periodic, period.hundredsOfNanoseconds);
  }
  Status Cancel() const { return gBoot->SetTimer(event_, TimerDelay::Cancel, 0); }
  Status Signal() const { return gBoot->SignalEvent(event_); }
  // Clears the signalled state. Unlike `WaitForEvent`, this also works above the application level.
  bool Signalled() const { return gBoot->CheckEvent(event_) == EFI_SUCCESS; }
  void Close();

  // For an `OnProtocol` event: the next handle that has received the protocol, or null.
  Handle NextNewHandle() const;

  EventHandle get() const { return event_; }
  explicit operator bool() const { return event_ != nullptr; }

 private:
  struct Context;
  static Result<Event> Create(uint32_t type, Tpl tpl, Handler handler, const Guid* group = nullptr);

  EventHandle event_ = nullptr;
  void* registration_ = nullptr;
  std::shared_ptr<Context> context_;
};

// Raises the task priority for the length of a scope.
class TplGuard {
 public:
  explicit TplGuard(Tpl tpl) : previous_(gBoot->RaiseTPL(tpl)) {}
  TplGuard(const TplGuard&) = delete;
  ~TplGuard() { gBoot->RestoreTPL(previous_); }

  Tpl previous() const { return previous_; }

 private:
  Tpl previous_;
};

inline Tpl CurrentTpl() { return TplGuard(Tpl::HighLevel).previous(); }
