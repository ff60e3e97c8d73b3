// A keyboard of a host firmware life: Simple Text Input and Simple Text Input Ex on a handle of its own, over one
// queue of keys that the test types, as the console splitter offers them. Both wait events are signalled while a key
// waits; key notifications run at TPL_CALLBACK, once the level allows. It leaves the handle database when it goes.
// Faults (host_faults.h) hit "ReadKeyStroke" and "ReadKeyStrokeEx".
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "uefi/simple_text_input.h"

class HostKeyboard {
 public:
  HostKeyboard();
  HostKeyboard(const HostKeyboard&) = delete;
  ~HostKeyboard();

  Handle handle() const { return handle_; }
  SimpleTextInputProtocol& input() { return input_; }
  SimpleTextInputExProtocol& inputEx() { return inputEx_; }

  // Queues a key, with the toggle state that SetState last set.
  void Press(KeyData key);
  void Press(ScanCode scan, uint32_t shiftState = 0) { Press(KeyData{{scan, 0}, {shiftState, 0}}); }
  void Press(char16_t character, uint32_t shiftState = 0) {
    Press(KeyData{{ScanCode::Null, character}, {shiftState, 0}});
  }
  void Type(StringView text) {
    for (char16_t character : text) Press(character);
  }
  size_t waiting() const { return keys_.size(); }
  uint8_t toggleState() const { return toggleState_; }

 private:
  struct Input : SimpleTextInputProtocol {
    HostKeyboard* owner;
  };
  struct InputEx : SimpleTextInputExProtocol {
    HostKeyboard* owner;
  };
  struct Notification {
    KeyData key;
    KeyNotify notify;
  };

  static Status EFIAPI Reset(SimpleTextInputProtocol* self, Boolean extendedVerification);
  static Status EFIAPI ReadKeyStroke(SimpleTextInputProtocol* self, InputKey* key);
  static Status EFIAPI ResetEx(SimpleTextInputExProtocol* self, Boolean extendedVerification);
  static Status EFIAPI ReadKeyStrokeEx(SimpleTextInputExProtocol* self, KeyData* key);
  static Status EFIAPI SetState(SimpleTextInputExProtocol* self, const uint8_t* toggleState);
  static Status EFIAPI RegisterKeyNotify(SimpleTextInputExProtocol* self, const KeyData* key, KeyNotify notify,
                                         void** notifyHandle);
  static Status EFIAPI UnregisterKeyNotify(SimpleTextInputExProtocol* self, void* notifyHandle);
  static void EFIAPI CheckForKey(EventHandle event, void* context);
  static void EFIAPI RunNotifications(EventHandle event, void* context);

  Status Read(KeyData* key);

  Input input_{};
  InputEx inputEx_{};
  Handle handle_ = nullptr;
  EventHandle notifying_ = nullptr;
  std::deque<KeyData> keys_;
  std::deque<KeyData> toNotify_;
  uint8_t toggleState_ = 0;
  std::vector<std::unique_ptr<Notification>> notifications_;
};
