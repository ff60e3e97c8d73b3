#include "tests/support/host_keyboard.h"

#include <algorithm>

#include "tests/support/host_firmware.h"

namespace {

HostKeyboard& Keyboard() { return HostFirmware::Current().keyboard(); }

Status EFIAPI Reset(SimpleTextInputProtocol*, Boolean) {
  Keyboard().Reset();
  return EFI_SUCCESS;
}
Status EFIAPI ResetEx(SimpleTextInputExProtocol*, Boolean) {
  Keyboard().Reset();
  return EFI_SUCCESS;
}
Status EFIAPI ReadKeyStroke(SimpleTextInputProtocol*, InputKey* key) {
  if (!key) return EFI_INVALID_PARAMETER;
  KeyData data{};
  TRY(Keyboard().Read(&data));
  *key = data.key;
  return EFI_SUCCESS;
}
Status EFIAPI ReadKeyStrokeEx(SimpleTextInputExProtocol*, KeyData* key) { return Keyboard().Read(key); }
Status EFIAPI SetState(SimpleTextInputExProtocol*, const uint8_t* toggleState) {
  return Keyboard().SetState(toggleState);
}
Status EFIAPI RegisterKeyNotify(SimpleTextInputExProtocol*, const KeyData* key, KeyNotify notify, void** handle) {
  return Keyboard().RegisterNotify(key, notify, handle);
}
Status EFIAPI UnregisterKeyNotify(SimpleTextInputExProtocol*, void* handle) {
  return Keyboard().UnregisterNotify(handle);
}

// A wait event is signalled when it is polled and a key is there.
void EFIAPI CheckForKey(EventHandle event, void*) {
  if (Keyboard().waiting()) gBoot->SignalEvent(event);
}

bool Matches(const KeyData& registered, const KeyData& pressed) {
  if (registered.key.scanCode != pressed.key.scanCode || registered.key.unicodeChar != pressed.key.unicodeChar) {
    return false;
  }
  const KeyState& wanted = registered.keyState;
  if ((wanted.keyShiftState & kShiftStateValid) && wanted.keyShiftState != pressed.keyState.keyShiftState) return false;
  return !(wanted.keyToggleState & kToggleStateValid) || wanted.keyToggleState == pressed.keyState.keyToggleState;
}

}  // namespace

HostKeyboard::HostKeyboard() {
  input_ = {.Reset = ::Reset, .ReadKeyStroke = ReadKeyStroke};
  inputEx_ = {.Reset = ResetEx,
              .ReadKeyStrokeEx = ReadKeyStrokeEx,
              .SetState = ::SetState,
              .RegisterKeyNotify = RegisterKeyNotify,
              .UnregisterKeyNotify = UnregisterKeyNotify};
  if (Failed(gBoot->CreateEvent(kEventNotifyWait, Tpl::Notify, CheckForKey, nullptr, &input_.waitForKey)) ||
      Failed(gBoot->CreateEvent(kEventNotifyWait, Tpl::Notify, CheckForKey, nullptr, &inputEx_.waitForKeyEx)) ||
      Failed(gBoot->InstallMultipleProtocolInterfaces(&handle_, &SimpleTextInputProtocol::kGuid, &input_,
                                                      &SimpleTextInputExProtocol::kGuid, &inputEx_, nullptr))) {
    Panic("could not set up the host keyboard");
  }
}

HostKeyboard::~HostKeyboard() = default;

void HostKeyboard::Press(KeyData key) {
  if (key.keyState.keyShiftState) key.keyState.keyShiftState |= kShiftStateValid;
  key.keyState.keyToggleState = toggleState_ | kToggleStateValid;
  keys_.push_back(key);
  TplGuard callback(Tpl::Callback);
  for (size_t i = 0; i < notifications_.size(); ++i) {
    if (Matches(notifications_[i]->key, key)) notifications_[i]->notify(&key);
  }
}

Status HostKeyboard::Read(KeyData* key) {
  if (!key) return EFI_INVALID_PARAMETER;
  if (keys_.empty()) return EFI_NOT_READY;
  *key = keys_.front();
  keys_.pop_front();
  return EFI_SUCCESS;
}

Status HostKeyboard::SetState(const uint8_t* toggleState) {
  if (!toggleState) return EFI_INVALID_PARAMETER;
  if (!(*toggleState & kToggleStateValid)) return EFI_UNSUPPORTED;
  toggleState_ = *toggleState & ~kToggleStateValid;
  return EFI_SUCCESS;
}

Status HostKeyboard::RegisterNotify(const KeyData* key, KeyNotify notify, void** notifyHandle) {
  if (!key || !notify || !notifyHandle) return EFI_INVALID_PARAMETER;
  *notifyHandle = notifications_.emplace_back(std::make_unique<Notification>(Notification{*key, notify})).get();
  return EFI_SUCCESS;
}

Status HostKeyboard::UnregisterNotify(void* notifyHandle) {
  const size_t removed =
      std::erase_if(notifications_, [&](auto& notification) { return notification.get() == notifyHandle; });
  return removed ? EFI_SUCCESS : EFI_INVALID_PARAMETER;
}
