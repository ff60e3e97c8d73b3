// The screen as the graphical setup uses it: the Graphics Output Protocol in its chosen mode, the copy of the whole
// screen kept while setup covers it, and the copy of changed rectangles of the frame to the screen.
#pragma once

#include <cstdint>
#include <span>

#include "gui/kit/bitmap.h"
#include "gui/kit/rect.h"
#include "uefi/graphics_output.h"
#include "uefi/pool.h"

class GuiScreen {
 public:
  // The one screen; set up by the graphical entry.
  static GuiScreen& Get();

  // Takes the protocol in the mode that it is in.
  void Attach(GraphicsOutputProtocol& gop);
  // Forgets the protocol and frees the saved copy.
  void Detach();

  GraphicsOutputProtocol* Gop() const { return gop_; }
  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }

  // Keeps a copy of the whole screen; keeps none when the memory cannot be had.
  void Save();
  // Puts the saved copy back; the copy stays.
  void Restore();
  bool HasSavedCopy() const { return !saved_.empty(); }

  // Copies each rectangle of the frame to the same place on the screen, one block transfer each. Empty rectangles and
  // parts beyond the frame or the screen are not copied.
  void BlitRects(std::span<const RectF> rectangles, const Bitmap& frame);

 private:
  GraphicsOutputProtocol* gop_ = nullptr;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  PoolBuffer saved_;
};
