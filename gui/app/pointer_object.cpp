#include "gui/app/pointer_object.h"

GuiPointerObject::GuiPointerObject(OwnPointerProtocol& pointer, uint32_t screenWidth, uint32_t screenHeight)
    : pointer_(pointer), width_(screenWidth), height_(screenHeight) {
  pointer_.Sync(&pointer_);
  int32_t wheel = 0;
  if (Failed(pointer_.GetPosition(&pointer_, &lastX_, &lastY_, &wheel))) lastX_ = lastY_ = 0;
  if (Failed(pointer_.GetState(&pointer_, &lastCode_))) lastCode_ = PointerButtonCode::None;
}

Status GuiPointerObject::GetState(PointerState& state) {
  pointer_.Sync(&pointer_);
  int32_t x = 0;
  int32_t y = 0;
  int32_t wheel = 0;
  TRY(pointer_.GetPosition(&pointer_, &x, &y, &wheel));
  if (overlay_ && overlay_->Contains(x, y)) {
    state = {.x = x, .y = y};
    lastX_ = x;
    lastY_ = y;
    lastCode_ = PointerButtonCode::None;
    return EFI_SUCCESS;
  }
  PointerButtonCode code = PointerButtonCode::None;
  TRY(pointer_.GetState(&pointer_, &code));
  if (x == lastX_ && y == lastY_ && code == lastCode_) return EFI_NOT_READY;
  lastX_ = x;
  lastY_ = y;
  lastCode_ = code;
  state = {
      .x = x,
      .y = y,
      .left = code == PointerButtonCode::Left,
      .right = code == PointerButtonCode::Right,
      .middle = code == PointerButtonCode::Middle,
      .wheelUp = code == PointerButtonCode::WheelUp,
      .wheelDown = code == PointerButtonCode::WheelDown,
  };
  return EFI_SUCCESS;
}
