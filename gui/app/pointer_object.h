// The pointer of the graphical setup over the platform pointer protocol: each read syncs the device, takes the
// position and the button code, and reports a state only when one of them changed. Over the graphics overlay window
// the buttons belong to the overlay's component, so there the pointer only moves.
#pragma once

#include <cstdint>

#include "gui/app/pointer_device.h"
#include "protocols/own_pointer.h"

// Whether a screen point lies in the graphics overlay window.
class OverlayPointTest {
 public:
  virtual bool Contains(int32_t x, int32_t y) = 0;

 protected:
  ~OverlayPointTest() = default;
};

class GuiPointerObject final : public PointerDevice {
 public:
  // Takes the pointer's current position and button code as the last ones, so that the first read reports only a
  // change.
  GuiPointerObject(OwnPointerProtocol& pointer, uint32_t screenWidth, uint32_t screenHeight);

  void SetOverlay(OverlayPointTest* overlay) { overlay_ = overlay; }
  OwnPointerProtocol& Protocol() const { return pointer_; }
  uint32_t ScreenWidth() const { return width_; }
  uint32_t ScreenHeight() const { return height_; }

  Status GetState(PointerState& state) override;
  void Service() override { pointer_.Service(&pointer_); }

 private:
  OwnPointerProtocol& pointer_;
  OverlayPointTest* overlay_ = nullptr;
  PointerButtonCode lastCode_ = PointerButtonCode::None;
  int32_t lastX_ = 0;
  int32_t lastY_ = 0;
  uint32_t width_;
  uint32_t height_;
};
