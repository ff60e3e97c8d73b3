// A small drawing through Cairo, which proves that the libraries run inside the guard.
#pragma once

#include <cstdint>

inline constexpr int kHelloDrawingSize = 64;

// FNV-1a over the drawing's pixels.
uint32_t HelloDrawingChecksum();
