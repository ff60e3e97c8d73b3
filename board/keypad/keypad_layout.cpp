#include "board/keypad/keypad_layout.h"

#include <array>

#include "uefi/text.h"

namespace {

using enum KeypadKeyKind;

constexpr KeyPosition Digit(char16_t digit) {
  // E1 to E10 run from 1 to 0 along the top row, right after the grave accent.
  const uint32_t place = digit == u'0' ? 10 : static_cast<uint32_t>(digit - u'0');
  return KeyPosition{static_cast<uint32_t>(KeyPosition::E0) + place};
}

constexpr KeyPosition Along(KeyPosition first, uint8_t index) {
  return KeyPosition{static_cast<uint32_t>(first) + index};
}

constexpr KeyPosition kMinus = Along(KeyPosition::E0, 11);
constexpr KeyPosition kPeriod = Along(KeyPosition::B1, 8);

constexpr KeypadKey Char(char16_t c, KeyPosition position, uint8_t column, uint8_t row, uint8_t columns = 1) {
  return {Character, c, position, column, row, columns, 1};
}

constexpr KeypadKey kNumericKeys[] = {
    Char(u'7', Digit(u'7'), 0, 0),    Char(u'8', Digit(u'8'), 1, 0),
    Char(u'9', Digit(u'9'), 2, 0),    {Backspace, 0, KeyPosition::Backspace, 3, 0},
    Char(u'4', Digit(u'4'), 0, 1),    Char(u'5', Digit(u'5'), 1, 1),
    Char(u'6', Digit(u'6'), 2, 1),    Char(u'-', kMinus, 3, 1),
    Char(u'1', Digit(u'1'), 0, 2),    Char(u'2', Digit(u'2'), 1, 2),
    Char(u'3', Digit(u'3'), 2, 2),    {Enter, 0, KeyPosition::Enter, 3, 2, 1, 2},
    Char(u'0', Digit(u'0'), 0, 3, 3),
};

constexpr char16_t kTopLetters[] = u"qwertyuiop";
constexpr char16_t kMiddleLetters[] = u"asdfghjkl";
constexpr char16_t kBottomLetters[] = u"zxcvbnm";
constexpr char16_t kDigits[] = u"1234567890";

// Eleven cells a row: the digits and Backspace; the top letters and minus; the middle letters and a wide Enter;
// Shift, the bottom letters, the period and a wide space bar.
constexpr size_t kTextKeyCount = 42;
constexpr auto kTextKeys = [] {
  std::array<KeypadKey, kTextKeyCount> keys{};
  size_t next = 0;
  for (uint8_t i = 0; i < 10; ++i) keys[next++] = Char(kDigits[i], Digit(kDigits[i]), i, 0);
  keys[next++] = {Backspace, 0, KeyPosition::Backspace, 10, 0};
  for (uint8_t i = 0; i < 10; ++i) keys[next++] = Char(kTopLetters[i], Along(KeyPosition::D1, i), i, 1);
  keys[next++] = Char(u'-', kMinus, 10, 1);
  for (uint8_t i = 0; i < 9; ++i) keys[next++] = Char(kMiddleLetters[i], Along(KeyPosition::C1, i), i, 2);
  keys[next++] = {Enter, 0, KeyPosition::Enter, 9, 2, 2, 1};
  keys[next++] = {Shift, 0, KeyPosition::LeftShift, 0, 3};
  for (uint8_t i = 0; i < 7; ++i) keys[next++] = Char(kBottomLetters[i], Along(KeyPosition::B1, i), 1 + i, 3);
  keys[next++] = Char(u'.', kPeriod, 8, 3);
  keys[next++] = Char(u' ', KeyPosition::SpaceBar, 9, 3, 2);
  return keys;
}();

constexpr KeypadLayout kNumeric{kNumericKeys, 4, 4};
constexpr KeypadLayout kText{kTextKeys, 11, 4};

constexpr int32_t Span(uint8_t cells) { return cells * kKeypadCell + (cells - 1) * kKeypadGap; }

// The character for the Enter and Backspace keys, as the keyboard's own driver reports them.
constexpr char16_t kCarriageReturn = u'\r';
constexpr char16_t kBackspace = u'\b';

}  // namespace

const KeypadLayout& KeypadNumericLayout() { return kNumeric; }
const KeypadLayout& KeypadTextLayout() { return kText; }

uint32_t KeypadWidth(const KeypadLayout& layout) {
  return static_cast<uint32_t>(Span(layout.columns) + 2 * kKeypadPadding);
}
uint32_t KeypadHeight(const KeypadLayout& layout) {
  return static_cast<uint32_t>(Span(layout.rows) + 2 * kKeypadPadding);
}

KeypadRect KeypadKeyRect(const KeypadKey& key) {
  const int32_t pitch = kKeypadCell + kKeypadGap;
  return {kKeypadPadding + key.column * pitch, kKeypadPadding + key.row * pitch, Span(key.columns), Span(key.rows)};
}

std::optional<size_t> KeypadKeyAt(const KeypadLayout& layout, int32_t x, int32_t y) {
  for (size_t index = 0; index < layout.keys.size(); ++index) {
    const KeypadRect cap = KeypadKeyRect(layout.keys[index]);
    if (x >= cap.x && x < cap.x + cap.width && y >= cap.y && y < cap.y + cap.height) return index;
  }
  return std::nullopt;
}

std::optional<KeyCodeData> KeypadKeyStroke(const KeypadKey& key, bool shifted) {
  KeyCodeData stroke{};
  stroke.position = key.position;
  stroke.keyState.keyShiftState = kShiftStateValid;
  switch (key.kind) {
    case Shift: return std::nullopt;
    case Backspace: stroke.key.unicodeChar = kBackspace; return stroke;
    case Enter: stroke.key.unicodeChar = kCarriageReturn; return stroke;
    case Character: break;
  }
  stroke.key.unicodeChar = KeypadCharacter(key, shifted);
  if (stroke.key.unicodeChar != key.character) stroke.keyState.keyShiftState |= kLeftShiftPressed;
  return stroke;
}

char16_t KeypadCharacter(const KeypadKey& key, bool shifted) {
  const bool letter = key.character >= u'a' && key.character <= u'z';
  return shifted && letter ? AsciiToUpper(key.character) : key.character;
}
