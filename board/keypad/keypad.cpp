#include "board/keypad/keypad.h"

#include <algorithm>
#include <cstring>

#include "uefi/debug.h"
#include "uefi/handles.h"

namespace {

// The screen that the setup's layout is made for, until the keypad is given a real one.
constexpr uint32_t kDesignWidth = 1024;
constexpr uint32_t kDesignHeight = 768;

}  // namespace

Keypad::Keypad(std::unique_ptr<KeypadPainter> painter) : painter_(std::move(painter)), layout_(&KeypadTextLayout()) {
  instance_ = {
      .protocol = {.Start = Start,
                   .Show = Show,
                   .SetMode = SetMode,
                   .GetSize = GetSize,
                   .Hide = Hide,
                   .GetPosition = GetPosition,
                   .SetPosition = SetPosition,
                   .SetPointer = SetPointer,
                   .Render = Render,
                   .shown = false,
                   .Unregister = Unregister,
                   .RegisterGraphicsOutput = RegisterGraphicsOutput},
      .owner = this,
  };
  UseLayout(*layout_);
}

void Keypad::PlaceAtCorner() {
  uint32_t screenWidth = kDesignWidth;
  uint32_t screenHeight = kDesignHeight;
  if (screen_ && screen_->mode && screen_->mode->info) {
    screenWidth = screen_->mode->info->horizontalResolution;
    screenHeight = screen_->mode->info->verticalResolution;
  }
  left_ = std::max<int32_t>(0, static_cast<int32_t>(screenWidth) - static_cast<int32_t>(Width()) - kScreenMargin);
  top_ = std::max<int32_t>(0, static_cast<int32_t>(screenHeight) - static_cast<int32_t>(Height()) - kScreenMargin);
}

void Keypad::UseLayout(const KeypadLayout& layout) {
  layout_ = &layout;
  picture_.assign(size_t{Width()} * Height(), BltPixel{});
  pressed_.reset();
  if (!moved_) PlaceAtCorner();
  Redraw();
}

void Keypad::Redraw() {
  if (painter_) painter_->Paint(*layout_, pressed_, shifted_, picture_);
  if (!instance_.protocol.shown || !screen_) return;
  screen_->Blt(screen_, picture_.data(), BltOperation::BufferToVideo, 0, 0, static_cast<size_t>(left_),
               static_cast<size_t>(top_), Width(), Height(), 0);
}

Status EFIAPI Keypad::Start(GopOverlayProtocol* self) {
  Keypad& keypad = Of(self);
  keypad.shifted_ = false;
  keypad.LetGo();
  if (!keypad.moved_) keypad.PlaceAtCorner();
  return EFI_SUCCESS;
}

Status EFIAPI Keypad::Show(GopOverlayProtocol* self) {
  Keypad& keypad = Of(self);
  keypad.instance_.protocol.shown = true;
  keypad.Redraw();
  return EFI_SUCCESS;
}

Status EFIAPI Keypad::Hide(GopOverlayProtocol* self) {
  Keypad& keypad = Of(self);
  keypad.instance_.protocol.shown = false;
  keypad.buttonDown_ = false;
  keypad.pressed_.reset();
  return EFI_SUCCESS;
}

Status EFIAPI Keypad::SetMode(GopOverlayProtocol* self, OverlayMode mode) {
  Keypad& keypad = Of(self);
  switch (mode) {
    case OverlayMode::Off:
      // The picture stays as it is until the next field asks for its own.
      keypad.LetGo();
      return EFI_SUCCESS;
    case OverlayMode::Digits:
      if (&keypad.layout() != &KeypadNumericLayout()) keypad.UseLayout(KeypadNumericLayout());
      return EFI_SUCCESS;
    case OverlayMode::Keys:
      if (&keypad.layout() != &KeypadTextLayout()) keypad.UseLayout(KeypadTextLayout());
      return EFI_SUCCESS;
  }
  return EFI_UNSUPPORTED;
}

Status EFIAPI Keypad::GetSize(GopOverlayProtocol* self, uint32_t* width, uint32_t* height) {
  if (!width || !height) return EFI_INVALID_PARAMETER;
  *width = Of(self).Width();
  *height = Of(self).Height();
  return EFI_SUCCESS;
}

Status EFIAPI Keypad::GetPosition(GopOverlayProtocol* self, uint32_t index, int32_t* top, int32_t* left) {
  if (index != 0 || !top || !left) return EFI_INVALID_PARAMETER;
  *top = Of(self).top_;
  *left = Of(self).left_;
  return EFI_SUCCESS;
}

Status EFIAPI Keypad::SetPosition(GopOverlayProtocol* self, uint32_t index, int32_t top, int32_t left) {
  if (index != 0) return EFI_INVALID_PARAMETER;
  Keypad& keypad = Of(self);
  keypad.top_ = top;
  keypad.left_ = left;
  keypad.moved_ = true;
  return EFI_SUCCESS;
}

Status EFIAPI Keypad::SetPointer(GopOverlayProtocol* self, OwnPointerProtocol* pointer) {
  Keypad& keypad = Of(self);
  keypad.pointer_ = pointer;
  if (!pointer) {
    // The pointer left with the button down: that press types nothing.
    if (keypad.buttonDown_) keypad.LetGo();
    return EFI_SUCCESS;
  }
  if (keypad.instance_.protocol.shown) keypad.FollowPointer();
  return EFI_SUCCESS;
}

Status EFIAPI Keypad::Render(GopOverlayProtocol* self, BltPixel* buffer, size_t size) {
  Keypad& keypad = Of(self);
  if (!buffer) return EFI_INVALID_PARAMETER;
  if (size != keypad.picture_.size() * sizeof(BltPixel)) return EFI_BAD_BUFFER_SIZE;
  std::memcpy(buffer, keypad.picture_.data(), size);
  return EFI_SUCCESS;
}

Status EFIAPI Keypad::Unregister(GopOverlayProtocol* self) {
  Keypad& keypad = Of(self);
  keypad.pointer_ = nullptr;
  keypad.LetGo();
  return EFI_SUCCESS;
}

Status EFIAPI Keypad::RegisterGraphicsOutput(GopOverlayProtocol* self, GraphicsOutputProtocol* gop, uint32_t on) {
  Keypad& keypad = Of(self);
  if (on && !gop) return EFI_INVALID_PARAMETER;
  keypad.screen_ = on ? gop : nullptr;
  if (keypad.screen_ && !keypad.moved_) keypad.PlaceAtCorner();
  return EFI_SUCCESS;
}

void Keypad::FollowPointer() {
  int32_t x = 0;
  int32_t y = 0;
  int32_t wheel = 0;
  PointerButtonCode code = PointerButtonCode::None;
  if (Failed(pointer_->GetPosition(pointer_, &x, &y, &wheel)) || Failed(pointer_->GetState(pointer_, &code))) return;
  const std::optional<size_t> under = KeypadKeyAt(*layout_, x - left_, y - top_);
  const bool down = code == PointerButtonCode::Left;
  if (down && !buttonDown_) {
    buttonDown_ = true;
    pressed_ = under;
    if (pressed_) Redraw();
    return;
  }
  if (down || !buttonDown_) return;
  const std::optional<size_t> struck = pressed_ == under ? pressed_ : std::nullopt;
  LetGo();
  if (struck) Strike(layout_->keys[*struck]);
}

void Keypad::Strike(const KeypadKey& key) {
  if (key.kind == KeypadKeyKind::Shift) {
    shifted_ = !shifted_;
    Redraw();
    return;
  }
  const std::optional<KeyCodeData> stroke = KeypadKeyStroke(key, shifted_);
  if (!stroke) return;
  if (!keys_) keys_ = LocateProtocol<BoardKeyInjectionProtocol>();
  // What was typed is never logged: the keypad types passwords too.
  const Status typed = keys_ ? keys_->Type(keys_, &*stroke) : EFI_NOT_FOUND;
  if (Failed(typed)) DebugPrint("keypad: a key could not be typed: %r", typed);
}

void Keypad::LetGo() {
  buttonDown_ = false;
  if (!pressed_) return;
  pressed_.reset();
  Redraw();
}
