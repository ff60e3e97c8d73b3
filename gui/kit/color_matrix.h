// The colour matrix that a view can put on its picture when it is composited (a grey or tinted page behind a dialog):
// four rows (red, green, blue, alpha) of four factors and an offset. It works on channels that are not premultiplied,
// in the range 0-255, and its results are clamped to that range.
#pragma once

#include <array>
#include <span>

#include "gui/kit/bitmap.h"

using ColorMatrix = std::array<float, 20>;

// The matrix that leaves every colour as it is.
constexpr ColorMatrix kIdentityColorMatrix = {1, 0, 0, 0, 0,  //
                                              0, 1, 0, 0, 0,  //
                                              0, 0, 1, 0, 0,  //
                                              0, 0, 0, 1, 0};

// One premultiplied pixel through the matrix, premultiplied again.
Pixel ApplyColorMatrix(const ColorMatrix& matrix, Pixel pixel);
void ApplyColorMatrix(const ColorMatrix& matrix, std::span<Pixel> pixels);
