// The records by which callers of the post-manager protocol describe the hot keys, input fields and popup items of
// the text boxes. Other drivers build them, so their layout is fixed.
#pragma once

#include "protocols/key_code.h"

struct BoxKeyRecord {
  ScanCode scanCode;
  char16_t unicodeChar;
  uint32_t shiftState;
};
static_assert(sizeof(BoxKeyRecord) == 8);

// A shift state with this bit says which shift keys must be down; without it any will do.
inline constexpr uint32_t kBoxShiftStateValid = 0x80000000;

inline bool BoxKeyMatches(const BoxKeyRecord& wanted, const KeyCodeData& key) {
  if (wanted.scanCode != key.key.scanCode || wanted.unicodeChar != key.key.unicodeChar) return false;
  return (wanted.shiftState & kBoxShiftStateValid) == 0 || wanted.shiftState == key.keyState.keyShiftState;
}
inline bool BoxKeySet(const BoxKeyRecord& key) { return key.scanCode != ScanCode::Null || key.unicodeChar != 0; }

// Which characters an input field takes.
enum class InputFilter : uint8_t { Any = 0, Digits = 1, Letters = 2, LettersAndDigits = 3, Caller = 4 };

struct InputBoxItem {
  StringId label;
  uint8_t maximumLength;  // in characters, at least 1
  InputFilter filter;     // another value takes any character
  uint8_t masked;         // not 0: each character is shown as '*'
  uint8_t reserved[3];
  // The initial text on entry, the entered text on return; room for the maximum length and a terminating zero.
  char16_t* text;
};
static_assert(sizeof(InputBoxItem) == 16 && offsetof(InputBoxItem, text) == 8);

// The caller's filter for `InputFilter::Caller`: zero refuses the character.
using InputBoxFilterFunction = uint8_t(EFIAPI*)(uint16_t item, char16_t character, const char16_t* text);

enum class PopupItemKind : uint8_t {
  Normal = 0,    // a hot key selects the item as Enter on it would
  Disabled = 1,  // drawn greyed, skipped by the cursor
  Hidden = 2,    // its hot key calls its callback and leaves the selection where it is
  ExitKey = 3,   // hidden; its hot key closes the popup, and while one exists Escape does not
};

// Called with the item's context, the popup (opaque to the caller) and the index of the current entry.
using PopupItemCallback = void(EFIAPI*)(uint64_t context, void* popup, uint16_t* index);

struct ControlPopupItem {
  static constexpr StringId kSeparatorToken = 0;
  static constexpr StringId kHiddenToken = 1;

  StringId token;
  uint16_t reserved0;
  BoxKeyRecord hotKey;
  uint32_t reserved1;
  PopupItemCallback callback;  // may be null
  uint64_t callbackContext;
  PopupItemKind kind;
  uint8_t reserved2[7];
};
static_assert(sizeof(ControlPopupItem) == 40 && offsetof(ControlPopupItem, callback) == 16 &&
              offsetof(ControlPopupItem, kind) == 32);
