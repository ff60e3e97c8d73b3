// Events and timers through the boot services: a periodic timer fires and stops, notifications run by priority and
// then in the order of signalling, and a notification may close its own event or another one that is pending.

#include <string>

#include "tests/services/check.h"
#include "tests/services/checks.h"
#include "uefi/event.h"

namespace service_checks {
namespace {

constexpr Duration kPeriod = Milliseconds(10);
constexpr uint64_t kFiringsWanted = 5;
// A loaded emulator may lose timer ticks, so waits run period by period up to a generous limit.
constexpr uint64_t kMostPeriods = 500;
constexpr uint64_t kQuietPeriods = 5;
constexpr size_t kWaits = 3;

uint64_t ToMilliseconds(Duration duration) {
  return duration.hundredsOfNanoseconds / Milliseconds(1).hundredsOfNanoseconds;
}

// Stalls one period at a time until the condition holds or the limit has passed; returns the periods stalled.
template <typename Condition>
uint64_t StallUntil(Condition condition) {
  uint64_t periods = 0;
  while (!condition() && periods < kMostPeriods) {
    Stall(kPeriod);
    ++periods;
  }
  return periods;
}

Duration Times(Duration duration, uint64_t count) { return {duration.hundredsOfNanoseconds * count}; }

// A raw event that closes itself when it goes, unless a notification closed it first.
struct RawEvent {
  EventHandle handle = nullptr;
  ~RawEvent() {
    if (handle) gBoot->CloseEvent(handle);
  }
};

struct Firings {
  uint64_t count = 0;
  uint64_t closeAfter = 0;
  EventHandle* own = nullptr;    // Closed by the notification once it has fired `closeAfter` times.
  EventHandle* other = nullptr;  // Closed by the notification the first time.
  std::string* order = nullptr;
  char mark = 0;
  Tpl tpl = Tpl::Application;
};

void EFIAPI CountFiring(EventHandle, void* context) {
  Firings& firings = *static_cast<Firings*>(context);
  ++firings.count;
  firings.tpl = CurrentTpl();
  if (firings.order) *firings.order += firings.mark;
  if (firings.own && firings.count == firings.closeAfter && Succeeded(gBoot->CloseEvent(*firings.own))) {
    *firings.own = nullptr;
  }
  if (firings.other && *firings.other && Succeeded(gBoot->CloseEvent(*firings.other))) *firings.other = nullptr;
}

Status CreateNotify(uint32_t type, Tpl tpl, Firings& firings, RawEvent& event) {
  return gBoot->CreateEvent(type, tpl, CountFiring, &firings, &event.handle);
}

}  // namespace

Verdict TimersFirePeriodicallyUntilCancelled() {
  Firings firings;
  RawEvent timer;
  CHECK_OK(CreateNotify(kEventTimer | kEventNotifySignal, Tpl::Callback, firings, timer));
  CHECK_OK(gBoot->SetTimer(timer.handle, TimerDelay::Periodic, kPeriod.hundredsOfNanoseconds));
  const uint64_t periods = StallUntil([&] { return firings.count >= kFiringsWanted; });
  const uint64_t fired = firings.count;
  // Never more often than once a period.
  CHECK_THAT(fired >= kFiringsWanted && fired <= periods + 1, "a %u ms timer fired %u times in %u ms",
             ToMilliseconds(kPeriod), fired, periods * ToMilliseconds(kPeriod));
  CHECK_THAT(firings.tpl == Tpl::Callback, "the timer's notification ran at TPL %u", firings.tpl);
  CHECK_OK(gBoot->SetTimer(timer.handle, TimerDelay::Cancel, 0));
  // Counted once the cancel has returned: a period may still have ended between the count above and the cancel.
  const uint64_t cancelled = firings.count;
  Stall(Times(kPeriod, kQuietPeriods));
  CHECK_THAT(firings.count == cancelled, "a cancelled timer fired %u more times", firings.count - cancelled);

  // A timer without a notification is waited for, and each wait clears it.
  RawEvent waited;
  CHECK_OK(gBoot->CreateEvent(kEventTimer, Tpl::Application, nullptr, nullptr, &waited.handle));
  CHECK_OK(gBoot->SetTimer(waited.handle, TimerDelay::Periodic, kPeriod.hundredsOfNanoseconds));
  for (size_t wait = 0; wait < kWaits; ++wait) {
    size_t index = SIZE_MAX;
    CHECK_OK(gBoot->WaitForEvent(1, &waited.handle, &index));
    CHECK_THAT(index == 0, "WaitForEvent gave index %u", index);
  }
  CHECK_OK(gBoot->SetTimer(waited.handle, TimerDelay::Cancel, 0));
  gBoot->CheckEvent(waited.handle);
  CHECK_STATUS(EFI_NOT_READY, gBoot->CheckEvent(waited.handle));
  // Waiting for an event that has a notification is refused.
  size_t index = 0;
  CHECK_STATUS(EFI_INVALID_PARAMETER, gBoot->WaitForEvent(1, &timer.handle, &index));
  return Pass();
}

Verdict NotificationsRunByPriorityThenInOrder() {
  std::string order;
  Firings first{.order = &order, .mark = 'a'};
  Firings urgent{.order = &order, .mark = 'N'};
  Firings second{.order = &order, .mark = 'b'};
  RawEvent firstEvent;
  RawEvent urgentEvent;
  RawEvent secondEvent;
  CHECK_OK(CreateNotify(kEventNotifySignal, Tpl::Callback, first, firstEvent));
  CHECK_OK(CreateNotify(kEventNotifySignal, Tpl::Notify, urgent, urgentEvent));
  CHECK_OK(CreateNotify(kEventNotifySignal, Tpl::Callback, second, secondEvent));
  {
    TplGuard raised(Tpl::Notify);
    CHECK_OK(gBoot->SignalEvent(firstEvent.handle));
    CHECK_OK(gBoot->SignalEvent(urgentEvent.handle));
    CHECK_OK(gBoot->SignalEvent(secondEvent.handle));
    // Signalling a pending event again queues nothing more.
    CHECK_OK(gBoot->SignalEvent(firstEvent.handle));
    CHECK_THAT(order.empty(), "notifications ran at a level not below theirs: \"%a\"", order);
  }
  CHECK_THAT(order == "Nab", "the notifications ran in the order \"%a\", not \"Nab\"", order);
  CHECK_THAT(urgent.tpl == Tpl::Notify && first.tpl == Tpl::Callback && second.tpl == Tpl::Callback,
             "notifications ran at TPL %u, %u and %u", urgent.tpl, first.tpl, second.tpl);
  // Above the current level a notification runs at once, inside SignalEvent.
  {
    TplGuard raised(Tpl::Callback);
    CHECK_OK(gBoot->SignalEvent(urgentEvent.handle));
    CHECK_THAT(order == "NabN", "a notification above the level did not run at once: \"%a\"", order);
  }
  return Pass();
}

Verdict EventGroupsSignalEveryMember() {
  constexpr Guid kGroup = "8C2D5F17-3A6E-4B09-9D41-E7B0C5A2F863"_guid;
  Firings members[2];
  Firings outsider;
  RawEvent memberEvents[2];
  RawEvent outsiderEvent;
  for (size_t i = 0; i < 2; ++i) {
    CHECK_OK(gBoot->CreateEventEx(kEventNotifySignal, Tpl::Callback, CountFiring, &members[i], &kGroup,
                                  &memberEvents[i].handle));
  }
  CHECK_OK(CreateNotify(kEventNotifySignal, Tpl::Callback, outsider, outsiderEvent));
  // Signalling one member signals the whole group, itself included.
  CHECK_OK(gBoot->SignalEvent(memberEvents[1].handle));
  CHECK_THAT(members[0].count == 1 && members[1].count == 1, "the group's members ran %u and %u times",
             members[0].count, members[1].count);
  CHECK_THAT(outsider.count == 0, "an event outside the group ran");
  // A closed member leaves the group.
  CHECK_OK(gBoot->CloseEvent(memberEvents[0].handle));
  memberEvents[0].handle = nullptr;
  CHECK_OK(gBoot->SignalEvent(memberEvents[1].handle));
  CHECK_THAT(members[0].count == 1 && members[1].count == 2, "after a close the members ran %u and %u times",
             members[0].count, members[1].count);
  return Pass();
}

Verdict NotificationsMayCloseEvents() {
  // A periodic timer whose notification closes it on its second firing.
  constexpr uint64_t kFiringsBeforeClose = 2;
  RawEvent timer;
  Firings own{.closeAfter = kFiringsBeforeClose, .own = &timer.handle};
  CHECK_OK(CreateNotify(kEventTimer | kEventNotifySignal, Tpl::Callback, own, timer));
  CHECK_OK(gBoot->SetTimer(timer.handle, TimerDelay::Periodic, kPeriod.hundredsOfNanoseconds));
  StallUntil([&] { return timer.handle == nullptr; });
  Stall(Times(kPeriod, kQuietPeriods));
  CHECK_THAT(timer.handle == nullptr, "the notification could not close its own event");
  CHECK_THAT(own.count == kFiringsBeforeClose, "a timer closed on its firing %u fired %u times", kFiringsBeforeClose,
             own.count);

  // A notification that closes another event whose notification is pending: that one never runs.
  RawEvent pending;
  RawEvent closer;
  Firings pendingFirings;
  Firings closerFirings{.other = &pending.handle};
  CHECK_OK(CreateNotify(kEventNotifySignal, Tpl::Callback, pendingFirings, pending));
  CHECK_OK(CreateNotify(kEventNotifySignal, Tpl::Notify, closerFirings, closer));
  {
    TplGuard raised(Tpl::Notify);
    CHECK_OK(gBoot->SignalEvent(pending.handle));
    CHECK_OK(gBoot->SignalEvent(closer.handle));
  }
  CHECK_THAT(closerFirings.count == 1, "the closing notification ran %u times", closerFirings.count);
  CHECK_THAT(pending.handle == nullptr, "the notification could not close the pending event");
  CHECK_THAT(pendingFirings.count == 0, "a closed event's pending notification ran");
  return Pass();
}

}  // namespace service_checks
