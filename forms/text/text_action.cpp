#include "forms/text/text_action.h"

#include "uefi/handles.h"

namespace {

constexpr Duration kPollInterval = Milliseconds(1);

}  // namespace

Result<KeyCodeData> KeyReadTimed() {
  auto* keys = ProtocolOn<KeyCodeProtocol>(gSystem->consoleInHandle);
  if (!keys) return EFI_UNSUPPORTED;
  Event timer = TRY(Event::Timer());
  TRY(timer.StartOnce(kKeyWait));
  const EventHandle events[] = {keys->waitForKey, timer.get()};
  size_t fired = 0;
  const Status waited = gBoot->WaitForEvent(std::size(events), events, &fired);
  if (waited == EFI_UNSUPPORTED) {
    // Above the application level (a box opened from a timer or at POST) there is no waiting: poll instead.
    for (fired = 0;; Stall(kPollInterval)) {
      if (gBoot->CheckEvent(keys->waitForKey) == EFI_SUCCESS) break;
      if (timer.Signalled()) {
        fired = 1;
        break;
      }
    }
  } else if (Failed(waited)) {
    return waited;
  }
  if (fired == 1) return EFI_NOT_READY;

  KeyCodeData key{};
  const Status status = keys->ReadKey(keys, &key);
  if (Failed(status)) return status;
  if (KeyIsStateOnly(key)) return EFI_NOT_READY;
  for (KeyCodeData dropped{}; Succeeded(keys->ReadKey(keys, &dropped)) && !KeyIsStateOnly(dropped);) {
  }
  return key;
}

TextAction::TextAction() {
  Result<Event> timer = Event::Timer(Tpl::Callback, [this] { ++ticks_; });
  if (timer && Succeeded(timer->StartPeriodic(kActionTick))) timer_ = *std::move(timer);
}

Status TextAction::GetAction() {
  if (pending()) return EFI_SUCCESS;
  if (ticks_ != 0) {
    data_ = TimerTicks{ticks_};
    ticks_ = 0;
    return EFI_SUCCESS;
  }
  Result<KeyCodeData> key = KeyReadTimed();
  if (!key) return key.status();
  data_ = *key;
  return EFI_SUCCESS;
}
