#include "board/devices/key_translation.h"

#include <array>

namespace {

struct ScanPosition {
  ScanCode scan;
  KeyPosition position;
};

constexpr ScanPosition kScanPositions[] = {
    {ScanCode::Up, KeyPosition::UpArrow},       {ScanCode::Down, KeyPosition::DownArrow},
    {ScanCode::Right, KeyPosition::RightArrow}, {ScanCode::Left, KeyPosition::LeftArrow},
    {ScanCode::Home, KeyPosition::Home},        {ScanCode::End, KeyPosition::End},
    {ScanCode::Insert, KeyPosition::Insert},    {ScanCode::Delete, KeyPosition::Delete},
    {ScanCode::PageUp, KeyPosition::PageUp},    {ScanCode::PageDown, KeyPosition::PageDown},
    {ScanCode::Escape, KeyPosition::Escape},
};

// The rows of a US keyboard, unshifted and shifted, from the first key of each row.
struct KeyRow {
  KeyPosition first;
  std::u16string_view plain;
  std::u16string_view shifted;
};

constexpr KeyRow kRows[] = {
    {KeyPosition::E0, u"`1234567890-=", u"~!@#$%^&*()_+"},
    {KeyPosition::D1, u"qwertyuiop[]\\", u"QWERTYUIOP{}|"},
    {KeyPosition::C1, u"asdfghjkl;'", u"ASDFGHJKL:\""},
    {KeyPosition::B1, u"zxcvbnm,./", u"ZXCVBNM<>?"},
};

struct CharacterPosition {
  char16_t character;
  KeyPosition position;
};

constexpr CharacterPosition kControlCharacters[] = {
    {u' ', KeyPosition::SpaceBar},
    {u'\r', KeyPosition::Enter},
    {u'\t', KeyPosition::Tab},
    {u'\b', KeyPosition::Backspace},
};

KeyPosition Offset(KeyPosition first, size_t index) { return KeyPosition{Raw(first) + static_cast<uint32_t>(index)}; }

struct ToggleKey {
  uint8_t bit;
  KeyPosition position;
};

constexpr ToggleKey kToggleKeys[] = {
    {kCapsLockActive, KeyPosition::CapsLock},
    {kNumLockActive, KeyPosition::NumLock},
    {kScrollLockActive, KeyPosition::ScrollLock},
};

}  // namespace

KeyPosition KeyPositionOf(InputKey key) {
  if (key.scanCode >= ScanCode::F1 && key.scanCode <= ScanCode::F12) {
    return Offset(KeyPosition::F1, Raw(key.scanCode) - Raw(ScanCode::F1));
  }
  for (const ScanPosition& entry : kScanPositions) {
    if (entry.scan == key.scanCode) return entry.position;
  }
  if (key.scanCode != ScanCode::Null || key.unicodeChar == 0) return KeyPosition::Unknown;
  for (const CharacterPosition& entry : kControlCharacters) {
    if (entry.character == key.unicodeChar) return entry.position;
  }
  for (const KeyRow& row : kRows) {
    for (const auto keys : {row.plain, row.shifted}) {
      if (const size_t index = keys.find(key.unicodeChar); index != keys.npos) return Offset(row.first, index);
    }
  }
  return KeyPosition::Unknown;
}

KeyCodeData KeyCodeFromKeyData(const KeyData& stroke, uint8_t previousToggles) {
  KeyCodeData record{.key = stroke.key, .keyState = stroke.keyState, .position = KeyPositionOf(stroke.key)};
  const bool bare = stroke.key.scanCode == ScanCode::Null && stroke.key.unicodeChar == 0;
  const bool togglesValid = (stroke.keyState.keyToggleState & kToggleStateValid) != 0;
  if (bare && togglesValid) {
    const uint8_t changed = static_cast<uint8_t>(stroke.keyState.keyToggleState ^ previousToggles);
    for (const ToggleKey& toggle : kToggleKeys) {
      if (changed & toggle.bit) record.position = toggle.position;
    }
  }
  return record;
}

Status InputLock::Lock(StringView password) {
  if (password.empty()) return EFI_INVALID_PARAMETER;
  password_ = password;
  typed_.clear();
  return EFI_SUCCESS;
}

void InputLock::Release() {
  password_.clear();
  typed_.clear();
}

void InputLock::Type(char16_t character) {
  if (!locked() || character == 0) return;
  typed_ += character;
  if (typed_.size() > password_.size()) typed_.erase(0, typed_.size() - password_.size());
  if (typed_ == password_) {
    password_.clear();
    typed_.clear();
  }
}
