// Task priority levels, events and timers of a host firmware life. The clock is virtual: it moves only when the code
// stalls or waits, or when a test advances it, and then fires the timers that fall due in order of their due times.
//
// As in real firmware, a notification runs at once when its event's level is above the current one, and otherwise
// waits until the level drops below it; waiting notifications run highest level first, in signalling order within a
// level.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>

#include "uefi/boot_services.h"
#include "uefi/event.h"

class HostEvents {
 public:
  // The period of the timer interrupt in real firmware: a periodic timer of 0 fires this often.
  static constexpr Duration kTick = Milliseconds(10);
  // The longest that one WaitForEvent may wait in virtual time before the test is told that the code hangs.
  static constexpr Duration kDefaultWaitLimit = Seconds(3600);

  HostEvents();
  HostEvents(const HostEvents&) = delete;
  ~HostEvents();

  void Fill(BootServices& table);

  Tpl tpl() const { return tpl_; }
  // Virtual time since power-on.
  Duration now() const { return {now_}; }
  void Advance(Duration time);

  // Called when a WaitForEvent finds nothing ready, before the clock moves on to the next timer. It returns whether
  // it did anything (pressed a key, say); a wait that nothing can end is reported as a failure of the test.
  void WhenIdle(std::function<bool()> handler) { idle_ = std::move(handler); }
  void SetWaitLimit(Duration limit) { waitLimit_ = limit.hundredsOfNanoseconds; }

  size_t liveEvents() const { return events_.size(); }
  bool IsEvent(EventHandle event) const { return events_.contains(event); }

  // After a reset nothing fires any more, and every wait ends at once with EFI_ABORTED.
  void PowerOff() { off_ = true; }
  bool off() const { return off_; }

  Tpl Raise(Tpl tpl);
  void Restore(Tpl tpl);
  Status Create(uint32_t type, Tpl tpl, EventNotify notify, void* context, const Guid* group, EventHandle* event);
  Status Signal(EventHandle event);
  // Signals every event of the group, in creation order.
  void SignalGroup(const Guid& group);
  Status Check(EventHandle event);
  Status Close(EventHandle event);
  Status Wait(size_t count, const EventHandle* events, size_t* index);
  Status SetTimer(EventHandle event, TimerDelay type, uint64_t time);
  Status Stall(size_t microseconds);

 private:
  void SignalOne(OpaqueEvent& event);
  void Queue(OpaqueEvent& event);
  // Runs the waiting notifications above `level`, then settles at `level`.
  void DispatchDownTo(Tpl level);
  void Dispatch() { DispatchDownTo(tpl_); }
  void AdvanceTo(uint64_t time);
  OpaqueEvent* NextTimerBy(uint64_t time) const;
  bool Idle(uint64_t waitStart);

  std::unordered_map<EventHandle, std::unique_ptr<OpaqueEvent>> events_;
  // By level; each queue in signalling order.
  std::map<size_t, std::deque<OpaqueEvent*>> pending_;
  Tpl tpl_ = Tpl::Application;
  uint64_t now_ = 0;
  uint64_t armings_ = 0;
  uint64_t created_ = 0;
  uint64_t waitLimit_ = kDefaultWaitLimit.hundredsOfNanoseconds;
  std::function<bool()> idle_;
  bool idling_ = false;
  bool off_ = false;
};
