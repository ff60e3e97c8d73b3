/*
 * Runs events, timers and task priority levels against a virtual clock. The boot service functions
 * forward to the HostEvents of the current firmware. A signal marks the event and, if it notifies
 * on signal, puts it in the queue of its level; DispatchDownTo then runs whatever lies above the
 * current level. Timers are signalled in the same way when AdvanceTo moves the clock, which Stall,
 * Wait and the test drive. A notification may create, signal or close events, so the loops look up
 * their next piece of work afresh after each one.
 */
#include "tests/support/host_events.h"

#include <algorithm>
#include <optional>

#include "tests/support/host_firmware.h"

struct OpaqueEvent {
  uint32_t type;
  Tpl tpl;
  EventNotify notify;
  void* context;
  std::optional<Guid> group;
  uint64_t serial;  // Creation order.
  // Set by a signal; cleared before a signal notification runs, or by a successful Check. Further
  // signals are dropped while it is set.
  bool signalled = false;
  bool queued = false;
  bool armed = false;
  // Absolute virtual time in units of 100 ns; a period of 0 means the timer fires once.
  uint64_t due = 0;
  uint64_t period = 0;
  uint64_t arming = 0;  // Orders timers that fall due at the same time.
};

namespace {

constexpr uint32_t kEventRuntime = 0x4000'0000;
constexpr uint32_t kEventSignalVirtualAddressChange = 0x6000'0202;
constexpr uint32_t kKnownEventBits = kEventTimer | kEventRuntime | kEventNotifyWait | kEventNotifySignal;
constexpr Guid kVirtualAddressChangeEventGroup = "13FA7698-C831-49C7-87EA-8F43FCC25196"_guid;

HostEvents& Events() { return HostFirmware::Current().events(); }

Tpl EFIAPI RaiseTpl(Tpl tpl) { return Events().Raise(tpl); }
void EFIAPI RestoreTpl(Tpl tpl) { Events().Restore(tpl); }
Status EFIAPI CreateEvent(uint32_t type, Tpl tpl, EventNotify notify, void* context, EventHandle* event) {
  return Events().Create(type, tpl, notify, context, nullptr, event);
}
Status EFIAPI CreateEventEx(uint32_t type, Tpl tpl, EventNotify notify, void* context, const Guid* group,
                            EventHandle* event) {
  return Events().Create(type, tpl, notify, context, group, event);
}
Status EFIAPI SetTimer(EventHandle event, TimerDelay type, uint64_t time) {
  return Events().SetTimer(event, type, time);
}
Status EFIAPI WaitForEvent(size_t count, const EventHandle* events, size_t* index) {
  return Events().Wait(count, events, index);
}
Status EFIAPI SignalEvent(EventHandle event) { return Events().Signal(event); }
Status EFIAPI CloseEvent(EventHandle event) { return Events().Close(event); }
Status EFIAPI CheckEvent(EventHandle event) { return Events().Check(event); }
Status EFIAPI StallService(size_t microseconds) { return Events().Stall(microseconds); }

}  // namespace

HostEvents::HostEvents() = default;
HostEvents::~HostEvents() = default;

void HostEvents::Fill(BootServices& table) {
  table.RaiseTPL = RaiseTpl;
  table.RestoreTPL = RestoreTpl;
  table.CreateEvent = CreateEvent;
  table.CreateEventEx = CreateEventEx;
  table.SetTimer = ::SetTimer;
  table.WaitForEvent = WaitForEvent;
  table.SignalEvent = SignalEvent;
  table.CloseEvent = CloseEvent;
  table.CheckEvent = CheckEvent;
  table.Stall = StallService;
}

Tpl HostEvents::Raise(Tpl tpl) {
  const Tpl previous = tpl_;
  if (tpl < previous) ReportMisuse("RaiseTPL to a level below the current one");
  if (tpl > Tpl::HighLevel) ReportMisuse("RaiseTPL above TPL_HIGH_LEVEL");
  // The report does not stop the run, so the level is kept from dropping.
  tpl_ = std::max(tpl, previous);
  return previous;
}

void HostEvents::Restore(Tpl tpl) {
  if (tpl > tpl_) ReportMisuse("RestoreTPL to a level above the current one");
  DispatchDownTo(std::min(tpl, tpl_));
}

// Looks for the highest level anew on each pass, because a notification can queue more work. For
// example, Restore to Application (4) with entries at Callback (8) and Notify (16) runs the one at
// 16, then the one at 8, and settles at 4.
void HostEvents::DispatchDownTo(Tpl level) {
  while (true) {
    const auto highest =
        std::find_if(pending_.rbegin(), pending_.rend(), [](auto& entry) { return !entry.second.empty(); });
    if (highest == pending_.rend() || highest->first <= Raw(level)) break;
    OpaqueEvent* event = highest->second.front();
    // Taken off the queue before the call, since the notification may close the event and free its
    // record; nothing reads the event afterwards.
    highest->second.pop_front();
    event->queued = false;
    // A signal event is cleared before its notification, a wait event only by CheckEvent.
    if (event->type & kEventNotifySignal) event->signalled = false;
    tpl_ = event->tpl;
    event->notify(event, event->context);
  }
  tpl_ = level;
}

Status HostEvents::Create(uint32_t type, Tpl tpl, EventNotify notify, void* context, const Guid* group,
                          EventHandle* event) {
  if (!event) return EFI_INVALID_PARAMETER;
  std::optional<Guid> eventGroup = group ? std::optional(*group) : std::nullopt;
  // These two types are shorthand for a signal event in a predefined group, so they are rewritten
  // before the general checks.
  if (type == kEventSignalExitBootServices || type == kEventSignalVirtualAddressChange) {
    if (group) return EFI_INVALID_PARAMETER;
    eventGroup = type == kEventSignalExitBootServices ? kExitBootServicesEventGroup : kVirtualAddressChangeEventGroup;
    type = kEventNotifySignal;
  }
  if (type & ~kKnownEventBits) return EFI_INVALID_PARAMETER;
  const bool notifies = type & (kEventNotifySignal | kEventNotifyWait);
  if ((type & kEventNotifySignal) && (type & kEventNotifyWait)) return EFI_INVALID_PARAMETER;
  if (notifies && (!notify || tpl <= Tpl::Application || tpl >= Tpl::HighLevel)) return EFI_INVALID_PARAMETER;
  if (group && !(type & kEventNotifySignal)) return EFI_INVALID_PARAMETER;

  auto record = std::make_unique<OpaqueEvent>(OpaqueEvent{.type = type,
                                                          .tpl = tpl,
                                                          .notify = notifies ? notify : nullptr,
                                                          .context = context,
                                                          .group = eventGroup,
                                                          .serial = ++created_});
  *event = record.get();
  events_[record.get()] = std::move(record);
  return EFI_SUCCESS;
}

void HostEvents::Queue(OpaqueEvent& event) {
  if (event.queued) return;
  event.queued = true;
  pending_[Raw(event.tpl)].push_back(&event);
}

void HostEvents::SignalOne(OpaqueEvent& event) {
  if (event.signalled) return;
  event.signalled = true;
  if (event.type & kEventNotifySignal) Queue(event);
}

Status HostEvents::Signal(EventHandle event) {
  if (!IsEvent(event)) return EFI_INVALID_PARAMETER;
  if (event->group) {
    SignalGroup(*event->group);
  } else {
    SignalOne(*event);
    Dispatch();
  }
  return EFI_SUCCESS;
}

void HostEvents::SignalGroup(const Guid& group) {
  std::vector<OpaqueEvent*> members;
  for (const auto& [handle, record] : events_) {
    if (record->group == group) members.push_back(record.get());
  }
  // The map is unordered, so the serial restores creation order. All members are signalled before
  // any notification runs, which also keeps these pointers valid.
  std::sort(members.begin(), members.end(), [](auto* a, auto* b) { return a->serial < b->serial; });
  for (OpaqueEvent* member : members) SignalOne(*member);
  Dispatch();
}

Status HostEvents::Check(EventHandle event) {
  if (!IsEvent(event) || (event->type & kEventNotifySignal)) return EFI_INVALID_PARAMETER;
  // The notification gets a chance to signal the event. If the current level is not below the
  // event's, it stays queued and the answer is EFI_NOT_READY.
  if (!event->signalled && (event->type & kEventNotifyWait)) {
    Queue(*event);
    Dispatch();
    if (!IsEvent(event)) return EFI_INVALID_PARAMETER;  // Its notification closed it.
  }
  if (!event->signalled) return EFI_NOT_READY;
  event->signalled = false;
  return EFI_SUCCESS;
}

Status HostEvents::Close(EventHandle event) {
  const auto found = events_.find(event);
  if (found == events_.end()) return EFI_INVALID_PARAMETER;
  for (auto& [level, queue] : pending_) std::erase(queue, event);
  HostFirmware::Current().protocols().ForgetEvent(event);
  events_.erase(found);
  return EFI_SUCCESS;
}

Status HostEvents::SetTimer(EventHandle event, TimerDelay type, uint64_t time) {
  if (!IsEvent(event) || !(event->type & kEventTimer)) return EFI_INVALID_PARAMETER;
  switch (type) {
    case TimerDelay::Cancel: event->armed = false; return EFI_SUCCESS;
    case TimerDelay::Relative: event->period = 0; break;
    case TimerDelay::Periodic:
      // A period of 0 becomes one tick, 10 ms or 100000 units.
      event->period = time ? time : kTick.hundredsOfNanoseconds;
      time = event->period;
      break;
    default: return EFI_INVALID_PARAMETER;
  }
  event->armed = true;
  event->due = now_ + time;
  event->arming = ++armings_;
  return EFI_SUCCESS;
}

OpaqueEvent* HostEvents::NextTimerBy(uint64_t time) const {
  OpaqueEvent* next = nullptr;
  for (const auto& [handle, event] : events_) {
    if (!event->armed || event->due > time) continue;
    if (!next || event->due < next->due || (event->due == next->due && event->arming < next->arming)) {
      next = event.get();
    }
  }
  return next;
}

// Fires one timer at a time with the clock at its due time. A 10 ms periodic timer armed at 0 and
// advanced to 35 ms fires at 10, 20 and 30 ms and is left due at 40.
void HostEvents::AdvanceTo(uint64_t time) {
  while (!off_) {
    OpaqueEvent* timer = NextTimerBy(time);
    if (!timer) break;
    // A notification may have advanced the clock itself, so an overdue timer must not turn it
    // back.
    now_ = std::max(now_, timer->due);
    if (timer->period) {
      // Set up before Signal, whose notification may cancel the timer or close the event. Counting
      // from the due time keeps the period from drifting.
      timer->due += timer->period;
      timer->arming = ++armings_;
    } else {
      timer->armed = false;
    }
    Signal(timer);
  }
  now_ = std::max(now_, time);
}

void HostEvents::Advance(Duration time) { AdvanceTo(now_ + time.hundredsOfNanoseconds); }

Status HostEvents::Stall(size_t microseconds) {
  if (!off_) Advance(Microseconds(microseconds));
  return EFI_SUCCESS;
}

bool HostEvents::Idle(uint64_t waitStart) {
  // The flag keeps a wait inside the handler from calling the handler again.
  if (idle_ && !idling_) {
    idling_ = true;
    const bool acted = idle_();
    idling_ = false;
    if (acted) return true;
  }
  OpaqueEvent* timer = NextTimerBy(UINT64_MAX);
  if (!timer) {
    ReportMisuse("WaitForEvent waits for events that nothing will signal");
    return false;
  }
  // Measured from the start of the wait, so a periodic timer that never readies the awaited events
  // cannot keep it going for ever.
  if (timer->due - waitStart > waitLimit_) {
    ReportMisuse("WaitForEvent waited past the limit of virtual time");
    return false;
  }
  AdvanceTo(timer->due);
  return true;
}

Status HostEvents::Wait(size_t count, const EventHandle* events, size_t* index) {
  if (count == 0 || !events || !index) return EFI_INVALID_PARAMETER;
  if (tpl_ != Tpl::Application) return EFI_UNSUPPORTED;
  const uint64_t start = now_;
  while (!off_) {
    // Each round starts at index 0, so the lowest ready event wins and later ones keep their
    // signal. An error from Check also ends the wait, with its index.
    for (size_t i = 0; i < count; ++i) {
      const Status status = Check(events[i]);
      if (status != EFI_NOT_READY) {
        *index = i;
        return status;
      }
    }
    if (!Idle(start)) break;
  }
  return EFI_ABORTED;
}
