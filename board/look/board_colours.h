// The colours of the board's own pictures (the probe's screen, the on-screen keypad): the setup's dark palette and
// its cyan accent, as the fractions that Cairo takes.
#pragma once

#include <cstdint>

namespace board_look {

struct Colour {
  double red, green, blue;
};

constexpr Colour Rgb(uint32_t rgb) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

// From the deepest background to the text.
inline constexpr Colour kDeepest = Rgb(0x060A10);
inline constexpr Colour kBackground = Rgb(0x0B131D);
inline constexpr Colour kCard = Rgb(0x101A26);
inline constexpr Colour kEdge = Rgb(0x1C2B3B);
inline constexpr Colour kText = Rgb(0xE6EEF3);
inline constexpr Colour kMuted = Rgb(0x8FA3B5);
inline constexpr Colour kAccent = Rgb(0x1CECFE);

}  // namespace board_look
