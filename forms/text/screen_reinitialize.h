// Bringing the console back to the text screen after a mode change: text mode, a grid that fits, a clear screen, the
// board's text-screen image above the POST messages, and the message region placed below it.
#pragma once

#include "engine/variables/post_manager_state.h"
#include "forms/text/text_screen.h"

// What re-initialisation needs of the POST screen and the engine.
class ScreenReinitNeeds {
 public:
  // The engine's post state, which re-initialisation sets back to the text POST screen.
  virtual ::PostState& PostState() = 0;
  // Draws the firmware's text-screen image with its top-left corner at (x, y) in pixels; its height in pixels, 0
  // when there is none.
  virtual size_t TextScreenImageDraw(size_t x, size_t y) = 0;
  // The boot logo is no longer on the screen.
  virtual void BgrtMarkNotDisplayed() = 0;
  virtual void HookScreenReinitialized() = 0;

 protected:
  ~ScreenReinitNeeds() = default;
};

void ScreenReinitialize(TextScreen& screen, ScreenReinitNeeds& needs);
