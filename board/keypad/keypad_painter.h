// Draws the keypad: dark key caps on a darker panel, labels in the board's face, the line icons of Backspace, Enter
// and Shift, the pressed key in the accent colour. The only part of the keypad that calls into Cairo and FreeType,
// each call inside the library guard.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "board/keypad/keypad_layout.h"
#include "uefi/graphics_output.h"

class KeypadPainter {
 public:
  struct State;

  // `face` is a TrueType file with the labels' characters.
  static Result<std::unique_ptr<KeypadPainter>> Create(std::vector<uint8_t> face);
  explicit KeypadPainter(std::unique_ptr<State> state);
  ~KeypadPainter();

  // `picture` holds the layout's width x height pixels, row after row.
  void Paint(const KeypadLayout& layout, std::optional<size_t> pressed, bool shifted, std::span<BltPixel> picture);

 private:
  std::unique_ptr<State> state_;
};
