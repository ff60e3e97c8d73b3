// Console control and the key-code protocol over the firmware's console input. The key-code protocol is installed on
// the console-in and the console-out handle, and the console-out handle also gets the firmware's text input
// protocols, so that whoever takes the console-in handle to be the console-out handle still reads the keyboard. Keys
// that the board's own drivers type (the on-screen keypad) come out first.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "board/devices/key_injection.h"
#include "board/devices/key_translation.h"
#include "protocols/console_control.h"
#include "uefi/handles.h"

class ConsoleInput {
 public:
  static Result<std::unique_ptr<ConsoleInput>> Start();
  ConsoleInput() = default;
  ConsoleInput(const ConsoleInput&) = delete;

 private:
  struct KeyCodeInstance {
    KeyCodeProtocol protocol;
    ConsoleInput* owner;
  };
  struct ControlInstance {
    ConsoleControlProtocol protocol;
    ConsoleInput* owner;
  };
  struct InjectionInstance {
    BoardKeyInjectionProtocol protocol;
    ConsoleInput* owner;
  };

  static ConsoleInput& Of(KeyCodeProtocol* self) { return *reinterpret_cast<KeyCodeInstance*>(self)->owner; }
  static ConsoleInput& Of(ConsoleControlProtocol* self) { return *reinterpret_cast<ControlInstance*>(self)->owner; }
  static ConsoleInput& Of(BoardKeyInjectionProtocol* self) {
    return *reinterpret_cast<InjectionInstance*>(self)->owner;
  }

  static Status EFIAPI Reset(KeyCodeProtocol* self, Boolean extendedVerification);
  static Status EFIAPI ReadKey(KeyCodeProtocol* self, KeyCodeData* key);
  static Status EFIAPI SetState(KeyCodeProtocol* self, const uint8_t* toggleState);
  static Status EFIAPI RegisterKeyNotify(KeyCodeProtocol* self, const KeyCodeData* key, KeyCodeNotify notify,
                                         void** notifyHandle);
  static Status EFIAPI UnregisterKeyNotify(KeyCodeProtocol* self, void* notifyHandle);

  static Status EFIAPI GetMode(ConsoleControlProtocol* self, ConsoleScreenMode* mode, Boolean* graphicsExists,
                               Boolean* inputLocked);
  static Status EFIAPI SetMode(ConsoleControlProtocol* self, ConsoleScreenMode mode);
  static Status EFIAPI LockStdIn(ConsoleControlProtocol* self, const char16_t* password);
  static Status EFIAPI Type(BoardKeyInjectionProtocol* self, const KeyCodeData* key);

  Status InstallOn(Handle handle, const Guid& guid, void* interface);
  // Consumes what is typed while the lock holds.
  void FeedLock();

  SimpleTextInputExProtocol* input_ = nullptr;
  KeyCodeInstance keyCode_{};
  ControlInstance control_{};
  InjectionInstance injection_{};
  // A few strokes typed ahead; more would only be a stuck pointer button's repeats.
  static constexpr size_t kTypedAheadLimit = 16;
  std::deque<KeyCodeData> typed_;
  InputLock lock_;
  ConsoleScreenMode mode_ = ConsoleScreenMode::Text;
  uint8_t lastToggles_ = 0;
  std::vector<InstalledProtocol> installed_;
};
