// The pointer as the application object reads it: a state that says where the pointer is and which button or wheel
// step it reports, read once per turn of the main loop. `GuiPointerObject` (pointer_object.h) reads it from the
// platform pointer protocol.
#pragma once

#include <cstdint>

#include "uefi/status.h"

struct PointerState {
  int32_t x = 0;
  int32_t y = 0;
  bool left = false;
  bool right = false;
  bool middle = false;
  bool wheelUp = false;
  bool wheelDown = false;
};

class PointerDevice {
 public:
  // EFI_NOT_READY when nothing changed since the last read; another error when the pointer cannot be read.
  virtual Status GetState(PointerState& state) = 0;
  // Once per turn of the main loop: the platform draws its cursor and keeps its device running.
  virtual void Service() = 0;

 protected:
  ~PointerDevice() = default;
};
