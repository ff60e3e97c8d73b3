// The screen mode of the graphical setup: the first Graphics Output mode 1024 pixels wide, and the factors against
// the 1024 x 768 design by which every position and size of a style is scaled when the mode is another.
#pragma once

#include <cstdint>

#include "gui/nodes/style_table.h"
#include "uefi/graphics_output.h"

inline constexpr uint32_t kDesignWidth = 1024;
inline constexpr uint32_t kDesignHeight = 768;

struct GuiScreenGeometry {
  uint32_t width = kDesignWidth;
  uint32_t height = kDesignHeight;
  StyleScale scale;
};

// The geometry of a mode of `width` x `height`: both factors exactly 1 for the design's own size.
GuiScreenGeometry GuiScreenGeometryOf(uint32_t width, uint32_t height);

// Sets the first mode, counted from 0, whose width is 1024 (of any height). When a query fails before one is found,
// or none is 1024 wide, the mode stays as it is.
void GuiGopSetMode1024(GraphicsOutputProtocol& gop);
