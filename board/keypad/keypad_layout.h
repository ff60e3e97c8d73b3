// The on-screen keypad's two layouts, one for each input mode that the setup asks for: a numeric pad for decimal
// fields and a small keyboard for text, passwords and hexadecimal. Keys lie on a grid of equal cells; a layout says
// where each key is, what it types and how big the picture is.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "protocols/key_code.h"

enum class KeypadKeyKind : uint8_t { Character, Backspace, Enter, Shift };

struct KeypadKey {
  KeypadKeyKind kind;
  char16_t character;  // Lower case for a letter; the shifted form is its capital.
  KeyPosition position;
  uint8_t column;
  uint8_t row;
  uint8_t columns = 1;
  uint8_t rows = 1;
};

struct KeypadLayout {
  std::span<const KeypadKey> keys;
  uint8_t columns;
  uint8_t rows;
};

const KeypadLayout& KeypadNumericLayout();
const KeypadLayout& KeypadTextLayout();

struct KeypadRect {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
};

// The picture's size, and a key's cap in it: cells of `kKeypadCell` pixels with `kKeypadGap` between them and
// `kKeypadPadding` around the grid.
inline constexpr int32_t kKeypadCell = 44;
inline constexpr int32_t kKeypadGap = 6;
inline constexpr int32_t kKeypadPadding = 10;
uint32_t KeypadWidth(const KeypadLayout& layout);
uint32_t KeypadHeight(const KeypadLayout& layout);
KeypadRect KeypadKeyRect(const KeypadKey& key);

// The index of the key whose cap holds the point (picture coordinates); none for the gaps and the padding.
std::optional<size_t> KeypadKeyAt(const KeypadLayout& layout, int32_t x, int32_t y);

// The character on a character key: a letter's capital while shifted.
char16_t KeypadCharacter(const KeypadKey& key, bool shifted);

// What a key types, shifted or not; none for the shift key, which types nothing.
std::optional<KeyCodeData> KeypadKeyStroke(const KeypadKey& key, bool shifted);
