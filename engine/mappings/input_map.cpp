#include "engine/mappings/input_map.h"

#include <cstring>

#include "engine/post/post_manager.h"
#include "engine/setup_engine.h"
#include "uefi/text.h"

namespace {

constexpr uint32_t kEitherShift = kShiftStateValid | kRightShiftPressed | kLeftShiftPressed;

struct KeyMapEntry {
  KeyAction action;
  char16_t character;
  ScanCode scanCode;
  uint32_t shiftState;
};

// Searched in this order; the first entry that matches gives the action.
constexpr KeyMapEntry kKeyMapTable[] = {
    {KeyAction::Enter, u'\r', ScanCode::Null, 0},
    {KeyAction::Tab, u'\t', ScanCode::Null, 0},
    {KeyAction::ShiftTab, u'\t', ScanCode::Null, kEitherShift},
    {KeyAction::Backspace, u'\b', ScanCode::Null, 0},
    {KeyAction::Minus, u'-', ScanCode::Null, 0},
    {KeyAction::Space, u' ', ScanCode::Null, 0},
    {KeyAction::Plus, u'+', ScanCode::Null, 0},
    {KeyAction::Left, 0, ScanCode::Left, 0},
    {KeyAction::Right, 0, ScanCode::Right, 0},
    {KeyAction::Up, 0, ScanCode::Up, 0},
    {KeyAction::Down, 0, ScanCode::Down, 0},
    {KeyAction::Escape, 0, ScanCode::Escape, 0},
    {KeyAction::PageUp, 0, ScanCode::PageUp, 0},
    {KeyAction::PageDown, 0, ScanCode::PageDown, 0},
    {KeyAction::LetterK, u'k', ScanCode::Null, 0},
    {KeyAction::LetterM, u'm', ScanCode::Null, 0},
    {KeyAction::Home, 0, ScanCode::Home, 0},
    {KeyAction::End, 0, ScanCode::End, 0},
};

// The pointer event kinds that mean something to the engine.
struct PointerMapEntry {
  uint32_t kind;
  KeyAction action;
};
constexpr PointerMapEntry kPointerMapTable[] = {
    {1, KeyAction::Escape},        {2, KeyAction::PointerFirst}, {4, KeyAction::Enter},
    {6, KeyAction::PointerSecond}, {9, KeyAction::PointerThird},
};

bool IsLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

KeyCodeData KeyOfRecord(const HookKeyRecord& record) {
  static_assert(sizeof(KeyCodeData) == sizeof(HookKeyRecord));
  KeyCodeData key;
  std::memcpy(&key, record.data(), sizeof(key));
  return key;
}

}  // namespace

KeyAction KeyActionOf(const KeyCodeData& key) {
  const char16_t character = key.key.unicodeChar;
  for (const KeyMapEntry& entry : kKeyMapTable) {
    if (KeyDataMatch(key.keyState.keyShiftState, entry.shiftState) && entry.character == character &&
        entry.scanCode == key.key.scanCode) {
      return entry.action;
    }
  }
  if (IsLetter(character)) return KeyAction::Letter;
  if (IsDigit(character)) return KeyAction::Digit;
  return KeyAction::None;
}

KeyAction PointerActionOf(const PointerEvent* event) {
  if (!event) return KeyAction::None;
  for (const PointerMapEntry& entry : kPointerMapTable) {
    if (entry.kind == event->kind) return entry.action;
  }
  return KeyAction::None;
}

uint32_t KeyMapDefault(SetupEngine&, HookKeyRecord& key) { return Raw(KeyActionOf(KeyOfRecord(key))); }

uint32_t MouseMapDefault(SetupEngine&, const void* event) {
  return Raw(PointerActionOf(static_cast<const PointerEvent*>(event)));
}

uint64_t ColorSchemeDefault(SetupEngine&, const HookColorOutputs& outputs) {
  for (size_t position = 0; position < outputs.size(); ++position) {
    if (outputs[position]) *outputs[position] = kColorScheme[position];
  }
  return Raw(EFI_SUCCESS);
}

KeyAction InputMap::HookMapKeyAction(const KeyCodeData& key) {
  HookKeyRecord record;
  std::memcpy(record.data(), &key, sizeof(key));
  return KeyAction{::HookMapKeyAction(engine_, engine_.hooks().mapKeyAction, KeyMapDefault, record)};
}

KeyAction InputMap::HookMapMouseAction(const PointerEvent* event) {
  return KeyAction{::HookMapMouseAction(engine_, engine_.hooks().mapMouseAction, MouseMapDefault, event)};
}
