// The key-code input protocol: Simple Text Input Ex's members, with a longer key record that also says which key of
// the keyboard was struck. The setup reads its keys through it in preference to Simple Text Input Ex.
#pragma once

#include "uefi/simple_text_input.h"

// The key's place on the keyboard, in the numbering of the UEFI HII keyboard layout.
enum class KeyPosition : uint32_t {
  LeftControl = 0,
  SpaceBar = 3,
  RightControl = 7,
  LeftArrow = 8,
  DownArrow = 9,
  RightArrow = 10,
  Enter = 13,
  LeftShift = 14,
  B1 = 16,  // Z; the row runs on to B10, the slash
  RightShift = 26,
  UpArrow = 27,
  CapsLock = 31,
  C1 = 32,  // A; the row runs on to C11, the apostrophe
  Tab = 47,
  D1 = 48,  // Q; the row runs on to D13, the backslash
  Delete = 61,
  End = 62,
  PageDown = 63,
  E0 = 67,  // the grave accent; then the digits 1 to 0 and E11, E12: minus and equals
  Backspace = 81,
  Insert = 82,
  Home = 83,
  PageUp = 84,
  NumLock = 85,
  Escape = 89,
  F1 = 90,  // up to F12 = 101
  Print = 102,
  ScrollLock = 103,
  Pause = 104,
  // The key could not be told from what the keyboard reported.
  Unknown = 0xFFFF'FFFF,
};

struct KeyCodeData {
  InputKey key;
  KeyState keyState;
  KeyPosition position;
  uint32_t reserved;
};
static_assert(sizeof(KeyCodeData) == 20);
static_assert(offsetof(KeyCodeData, keyState) == 4 && offsetof(KeyCodeData, keyState.keyToggleState) == 8);
static_assert(offsetof(KeyCodeData, position) == 12);

// A record that reports a change of the shift or toggle keys alone, and no key.
inline bool KeyIsStateOnly(const KeyCodeData& key) {
  return (key.keyState.keyToggleState & kKeyStateExposed) != 0 && key.key.scanCode == ScanCode::Null &&
         key.key.unicodeChar == 0;
}

using KeyCodeNotify = Status(EFIAPI*)(KeyCodeData* key);

struct KeyCodeProtocol {
  static constexpr Guid kGuid = "0ADFB62D-FF74-484C-8944-F85C4BEA87A8"_guid;

  Status(EFIAPI* Reset)(KeyCodeProtocol* self, Boolean extendedVerification);
  // EFI_NOT_READY when no key is waiting. A record whose toggle state has `kKeyStateExposed` and that carries neither
  // scan code nor character reports a change of the shift or toggle keys alone.
  Status(EFIAPI* ReadKey)(KeyCodeProtocol* self, KeyCodeData* key);
  EventHandle waitForKey;
  Status(EFIAPI* SetState)(KeyCodeProtocol* self, const uint8_t* toggleState);
  Status(EFIAPI* RegisterKeyNotify)(KeyCodeProtocol* self, const KeyCodeData* key, KeyCodeNotify notify,
                                    void** notifyHandle);
  Status(EFIAPI* UnregisterKeyNotify)(KeyCodeProtocol* self, void* notifyHandle);
};
static_assert(offsetof(KeyCodeProtocol, ReadKey) == 0x08 && offsetof(KeyCodeProtocol, waitForKey) == 0x10);
static_assert(sizeof(KeyCodeProtocol) == 0x30);
