// The console input of a host firmware life: Simple Text Input and Input Ex on one handle, over a queue of key
// strokes that the test fills. Both protocols read from the same queue, as the console splitter does.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "uefi/simple_text_input.h"
#include "uefi/system_table.h"

class HostKeyboard {
 public:
  HostKeyboard();
  HostKeyboard(const HostKeyboard&) = delete;
  ~HostKeyboard();

  Handle handle() const { return handle_; }
  SimpleTextInputProtocol& input() { return input_; }
  SimpleTextInputExProtocol& inputEx() { return inputEx_; }

  // Queues a key; its registered notifications run at once, at TPL_CALLBACK.
  void Press(KeyData key);
  void Press(ScanCode scan, uint32_t shiftState = 0) { Press(KeyData{{scan, 0}, {shiftState, 0}}); }
  void Press(char16_t character, uint32_t shiftState = 0) {
    Press(KeyData{{ScanCode::Null, character}, {shiftState, 0}});
  }
  void Type(StringView text) {
    for (char16_t character : text) Press(character);
  }
  size_t waiting() const { return keys_.size(); }

  Status Read(KeyData* key);
  void Reset() { keys_.clear(); }
  Status SetState(const uint8_t* toggleState);
  Status RegisterNotify(const KeyData* key, KeyNotify notify, void** notifyHandle);
  Status UnregisterNotify(void* notifyHandle);

 private:
  struct Notification {
    KeyData key;
    KeyNotify notify;
  };

  SimpleTextInputProtocol input_{};
  SimpleTextInputExProtocol inputEx_{};
  Handle handle_ = nullptr;
  std::deque<KeyData> keys_;
  uint8_t toggleState_ = 0;
  std::vector<std::unique_ptr<Notification>> notifications_;
};
