#include "gui/setup/screen_mode.h"

#include "uefi/pool.h"

GuiScreenGeometry GuiScreenGeometryOf(uint32_t width, uint32_t height) {
  GuiScreenGeometry geometry{.width = width, .height = height};
  if (width == kDesignWidth && height == kDesignHeight) return geometry;
  // Computed in single precision, as the styles' factors always were: 1280 x 1024 gives 1.25 and 1.3333334.
  constexpr float kInverseDesignWidth = 1.0f / static_cast<float>(kDesignWidth);
  geometry.scale.x = static_cast<float>(width) * kInverseDesignWidth;
  geometry.scale.y = static_cast<float>(height) / static_cast<float>(kDesignHeight);
  return geometry;
}

void GuiGopSetMode1024(GraphicsOutputProtocol& gop) {
  if (!gop.mode) return;
  for (uint32_t mode = 0; mode < gop.mode->maxMode; ++mode) {
    PoolPtr<GraphicsModeInformation> info;
    size_t size = 0;
    // The owner takes the information once the call's statement ends.
    const Status queried = gop.QueryMode(&gop, mode, &size, Out(info));
    if (Failed(queried) || !info) return;
    if (info->horizontalResolution == kDesignWidth) {
      gop.SetMode(&gop, mode);
      return;
    }
  }
}
