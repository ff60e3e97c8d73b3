// How the text boxes read the records by which callers of the post-manager protocol describe hot keys, input fields
// and popup items; the records themselves are the protocol's.
#pragma once

#include "protocols/key_code.h"
#include "protocols/post_manager.h"

// A shift state with this bit says which shift keys must be down; without it any will do.
inline constexpr uint32_t kBoxShiftStateValid = 0x80000000;

inline bool BoxKeyMatches(const BoxKeyRecord& wanted, const KeyCodeData& key) {
  if (wanted.scanCode != key.key.scanCode || wanted.unicodeChar != key.key.unicodeChar) return false;
  return (wanted.shiftState & kBoxShiftStateValid) == 0 || wanted.shiftState == key.keyState.keyShiftState;
}
inline bool BoxKeySet(const BoxKeyRecord& key) { return key.scanCode != ScanCode::Null || key.unicodeChar != 0; }
