// Turns the firmware's key strokes into the key-code protocol's records: the key's place on a US keyboard from its
// scan code or character, and the lock key whose toggle changed for a stroke that carries neither.
#pragma once

#include "protocols/key_code.h"

KeyPosition KeyPositionOf(InputKey key);

// `previousToggles` is the toggle state of the stroke before, which tells which lock key a bare toggle change was.
KeyCodeData KeyCodeFromKeyData(const KeyData& stroke, uint8_t previousToggles);

// Holds console input until a password is typed. Keys typed while locked are consumed, never passed on.
class InputLock {
 public:
  // EFI_INVALID_PARAMETER for an empty password.
  Status Lock(StringView password);
  // Opens the lock without the password: its owner is done with it.
  void Release();
  bool locked() const { return !password_.empty(); }
  // Takes one typed character; the lock opens when the last characters typed are the password.
  void Type(char16_t character);

 private:
  String password_;
  String typed_;
};
