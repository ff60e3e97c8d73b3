// The Simple Text Input protocols: key strokes, and with the extended one also shift and toggle states.
#pragma once

#include "uefi/guid.h"
#include "uefi/status.h"

enum class ScanCode : uint16_t {
  Null = 0x00,
  Up = 0x01,
  Down = 0x02,
  Right = 0x03,
  Left = 0x04,
  Home = 0x05,
  End = 0x06,
  Insert = 0x07,
  Delete = 0x08,
  PageUp = 0x09,
  PageDown = 0x0A,
  F1 = 0x0B,
  F2 = 0x0C,
  F3 = 0x0D,
  F4 = 0x0E,
  F5 = 0x0F,
  F6 = 0x10,
  F7 = 0x11,
  F8 = 0x12,
  F9 = 0x13,
  F10 = 0x14,
  F11 = 0x15,
  F12 = 0x16,
  Escape = 0x17,
};

struct InputKey {
  ScanCode scanCode;
  char16_t unicodeChar;
};
static_assert(sizeof(InputKey) == 4);

// Key shift state bits; the state is valid only with `kShiftStateValid`.
inline constexpr uint32_t kShiftStateValid = 0x8000'0000;
inline constexpr uint32_t kRightShiftPressed = 0x0000'0001;
inline constexpr uint32_t kLeftShiftPressed = 0x0000'0002;
inline constexpr uint32_t kRightControlPressed = 0x0000'0004;
inline constexpr uint32_t kLeftControlPressed = 0x0000'0008;
inline constexpr uint32_t kRightAltPressed = 0x0000'0010;
inline constexpr uint32_t kLeftAltPressed = 0x0000'0020;
inline constexpr uint32_t kRightLogoPressed = 0x0000'0040;
inline constexpr uint32_t kLeftLogoPressed = 0x0000'0080;
inline constexpr uint32_t kMenuKeyPressed = 0x0000'0100;
inline constexpr uint32_t kSysReqPressed = 0x0000'0200;

// Key toggle state bits; valid only with `kToggleStateValid`.
inline constexpr uint8_t kToggleStateValid = 0x80;
inline constexpr uint8_t kKeyStateExposed = 0x40;
inline constexpr uint8_t kScrollLockActive = 0x01;
inline constexpr uint8_t kNumLockActive = 0x02;
inline constexpr uint8_t kCapsLockActive = 0x04;

struct KeyState {
  uint32_t keyShiftState;
  uint8_t keyToggleState;
};

struct KeyData {
  InputKey key;
  KeyState keyState;
};
static_assert(sizeof(KeyData) == 12);

struct SimpleTextInputProtocol {
  static constexpr Guid kGuid = "387477C1-69C7-11D2-8E39-00A0C969723B"_guid;

  Status(EFIAPI* Reset)(SimpleTextInputProtocol* self, Boolean extendedVerification);
  // EFI_NOT_READY when no key is waiting.
  Status(EFIAPI* ReadKeyStroke)(SimpleTextInputProtocol* self, InputKey* key);
  EventHandle waitForKey;
};

using KeyNotify = Status(EFIAPI*)(KeyData* key);

struct SimpleTextInputExProtocol {
  static constexpr Guid kGuid = "DD9E7534-7762-4698-8C14-F58517A625AA"_guid;

  Status(EFIAPI* Reset)(SimpleTextInputExProtocol* self, Boolean extendedVerification);
  Status(EFIAPI* ReadKeyStrokeEx)(SimpleTextInputExProtocol* self, KeyData* key);
  EventHandle waitForKeyEx;
  Status(EFIAPI* SetState)(SimpleTextInputExProtocol* self, const uint8_t* toggleState);
  Status(EFIAPI* RegisterKeyNotify)(SimpleTextInputExProtocol* self, const KeyData* key, KeyNotify notify,
                                    void** notifyHandle);
  Status(EFIAPI* UnregisterKeyNotify)(SimpleTextInputExProtocol* self, void* notifyHandle);
};
static_assert(sizeof(SimpleTextInputExProtocol) == 48);
