/*
 * Simulates a keyboard whose keys a test types through Press. Each key enters two queues: keys_,
 * which both read services drain, and toNotify_, which RunNotifications empties to call the
 * registered callbacks. Reading and notifying are therefore independent, and a key that triggered
 * a callback can still be read. Both protocols share the key queue, so a key read through one is
 * gone from the other.
 */
#include "tests/support/host_keyboard.h"

#include <algorithm>

#include "tests/support/host_firmware.h"
#include "uefi/system_table.h"

namespace {

bool Matches(const KeyData& registered, const KeyData& pressed) {
  if (registered.key.scanCode != pressed.key.scanCode || registered.key.unicodeChar != pressed.key.unicodeChar) {
    return false;
  }
  const KeyState& wanted = registered.keyState;
  // Shift and toggle states count only when the registration marks them valid; a registration with
  // both left at zero matches the key under any modifiers.
  if ((wanted.keyShiftState & kShiftStateValid) && wanted.keyShiftState != pressed.keyState.keyShiftState) return false;
  return !(wanted.keyToggleState & kToggleStateValid) || wanted.keyToggleState == pressed.keyState.keyToggleState;
}

}  // namespace

HostKeyboard::HostKeyboard() {
  // The null is the wait event, which CreateEvent fills in below; the trailing this lets the
  // static services find their keyboard.
  input_ = {{Reset, ReadKeyStroke, nullptr}, this};
  inputEx_ = {{ResetEx, ReadKeyStrokeEx, nullptr, SetState, RegisterKeyNotify, UnregisterKeyNotify}, this};
  // The chain runs in order, so the events exist before the protocols that expose them are
  // installed.
  if (Failed(gBoot->CreateEvent(kEventNotifyWait, Tpl::Notify, CheckForKey, this, &input_.waitForKey)) ||
      Failed(gBoot->CreateEvent(kEventNotifyWait, Tpl::Notify, CheckForKey, this, &inputEx_.waitForKeyEx)) ||
      Failed(gBoot->CreateEvent(kEventNotifySignal, Tpl::Callback, RunNotifications, this, &notifying_)) ||
      Failed(gBoot->InstallMultipleProtocolInterfaces(&handle_, &SimpleTextInputProtocol::kGuid, &input_,
                                                      &SimpleTextInputExProtocol::kGuid, &inputEx_, nullptr))) {
    Panic("could not set up a host keyboard");
  }
}

HostKeyboard::~HostKeyboard() {
  // Withdraws the protocols before closing the events, so that nobody can find an interface whose
  // event is already closed.
  gBoot->UninstallMultipleProtocolInterfaces(handle_, &SimpleTextInputProtocol::kGuid, &input_,
                                             &SimpleTextInputExProtocol::kGuid, &inputEx_, nullptr);
  for (EventHandle event : {input_.waitForKey, inputEx_.waitForKeyEx, notifying_}) gBoot->CloseEvent(event);
}

void HostKeyboard::Press(KeyData key) {
  if (key.keyState.keyShiftState) key.keyState.keyShiftState |= kShiftStateValid;
  // Replaces whatever toggle state the caller passed in with the keyboard's own.
  key.keyState.keyToggleState = toggleState_ | kToggleStateValid;
  keys_.push_back(key);
  toNotify_.push_back(key);
  // Only signals; the callbacks run from the event, so Press at a raised priority returns first
  // and the keys wait in toNotify_.
  gBoot->SignalEvent(notifying_);
}

void EFIAPI HostKeyboard::RunNotifications(EventHandle, void* context) {
  auto& keyboard = *static_cast<HostKeyboard*>(context);
  // Drains the whole queue, because several presses before the priority drops may lead to a single
  // run.
  while (!keyboard.toNotify_.empty()) {
    // Copied and removed before the callbacks, so a callback that presses another key just appends
    // it for a later round.
    KeyData key = keyboard.toNotify_.front();
    keyboard.toNotify_.pop_front();
    // By index: a notification may register or unregister others.
    for (size_t i = 0; i < keyboard.notifications_.size(); ++i) {
      if (Matches(keyboard.notifications_[i]->key, key)) keyboard.notifications_[i]->notify(&key);
    }
  }
}

void EFIAPI HostKeyboard::CheckForKey(EventHandle event, void* context) {
  // Runs when someone checks or waits on the event. It takes no key, so the event keeps reporting
  // ready until the queue is read empty.
  if (static_cast<HostKeyboard*>(context)->waiting()) gBoot->SignalEvent(event);
}

Status HostKeyboard::Read(KeyData* key) {
  // Leaves the caller's key untouched when nothing waits.
  if (keys_.empty()) return EFI_NOT_READY;
  *key = keys_.front();
  keys_.pop_front();
  return EFI_SUCCESS;
}

Status EFIAPI HostKeyboard::Reset(SimpleTextInputProtocol* self, Boolean) {
  // Drops unread keys only: pending notifications still run, and the toggle state stays.
  static_cast<Input*>(self)->owner->keys_.clear();
  return EFI_SUCCESS;
}

Status EFIAPI HostKeyboard::ResetEx(SimpleTextInputExProtocol* self, Boolean) {
  static_cast<InputEx*>(self)->owner->keys_.clear();
  return EFI_SUCCESS;
}

Status EFIAPI HostKeyboard::ReadKeyStroke(SimpleTextInputProtocol* self, InputKey* key) {
  if (!key) return EFI_INVALID_PARAMETER;
  CheckTplAtMost(Tpl::Notify, "ReadKeyStroke");
  // Returns before the read, so an injected fault loses no key.
  if (auto fault = InjectedFault("ReadKeyStroke")) return *fault;
  // Reads the full record, then passes on the scan code and character without the shift and toggle
  // states, which this protocol cannot carry.
  KeyData data{};
  TRY(static_cast<Input*>(self)->owner->Read(&data));
  *key = data.key;
  return EFI_SUCCESS;
}

Status EFIAPI HostKeyboard::ReadKeyStrokeEx(SimpleTextInputExProtocol* self, KeyData* key) {
  if (!key) return EFI_INVALID_PARAMETER;
  CheckTplAtMost(Tpl::Notify, "ReadKeyStrokeEx");
  if (auto fault = InjectedFault("ReadKeyStrokeEx")) return *fault;
  return static_cast<InputEx*>(self)->owner->Read(key);
}

Status EFIAPI HostKeyboard::SetState(SimpleTextInputExProtocol* self, const uint8_t* toggleState) {
  if (!toggleState) return EFI_INVALID_PARAMETER;
  if (!(*toggleState & kToggleStateValid)) return EFI_UNSUPPORTED;
  // Stored without the valid bit, which Press adds again: 0x81 is kept as 0x01 and goes out as
  // 0x81. Keys already queued keep their old state.
  static_cast<InputEx*>(self)->owner->toggleState_ = *toggleState & ~kToggleStateValid;
  return EFI_SUCCESS;
}

Status EFIAPI HostKeyboard::RegisterKeyNotify(SimpleTextInputExProtocol* self, const KeyData* key, KeyNotify notify,
                                              void** notifyHandle) {
  if (!key || !notify || !notifyHandle) return EFI_INVALID_PARAMETER;
  // Each notification is allocated on its own, so its address can serve as the handle and survives
  // growth of the vector.
  auto& notifications = static_cast<InputEx*>(self)->owner->notifications_;
  *notifyHandle = notifications.emplace_back(std::make_unique<Notification>(Notification{*key, notify})).get();
  return EFI_SUCCESS;
}

Status EFIAPI HostKeyboard::UnregisterKeyNotify(SimpleTextInputExProtocol* self, void* notifyHandle) {
  // Compares addresses without following the handle, so a null, unknown or already removed one
  // ends in EFI_INVALID_PARAMETER.
  const size_t removed = std::erase_if(static_cast<InputEx*>(self)->owner->notifications_,
                                       [&](auto& notification) { return notification.get() == notifyHandle; });
  return removed ? EFI_SUCCESS : EFI_INVALID_PARAMETER;
}
