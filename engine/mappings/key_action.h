// The actions that the key- and pointer-mapping hooks give an input event. The text boxes and the graphical key
// dispatch act on these rather than on keys, so that a board can move an action to another key.
#pragma once

#include <cstdint>

enum class KeyAction : uint32_t {
  None = 0,
  Left = 1,
  Right = 2,
  Up = 3,
  Down = 4,
  PageUp = 5,
  PageDown = 6,
  Tab = 7,       // the next field
  ShiftTab = 8,  // the previous field
  Enter = 9,
  Plus = 10,
  Minus = 11,
  Backspace = 12,
  Escape = 13,
  Letter = 14,
  Digit = 15,
  LetterK = 16,
  LetterM = 17,
  Home = 18,
  End = 19,
  // What the pointer can do besides Enter and Escape.
  PointerFirst = 20,
  PointerSecond = 21,
  PointerThird = 22,
  Space = 24,
};
