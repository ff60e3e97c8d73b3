// The on-screen keypad: the board's graphics overlay component. Whoever shows it (the graphical setup) hands it a
// screen to draw on and, while the pointer is over its picture, a pointer to read; it draws its keys, follows the
// left button and types the key that was pressed and let go through the board's console input. Its picture lies at a
// place of its own choosing, bottom right, until it is told that its window was moved.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "board/devices/key_injection.h"
#include "board/keypad/keypad_layout.h"
#include "board/keypad/keypad_painter.h"
#include "protocols/gop_overlay.h"

class Keypad {
 public:
  explicit Keypad(std::unique_ptr<KeypadPainter> painter);
  Keypad(const Keypad&) = delete;

  GopOverlayProtocol& protocol() { return instance_.protocol; }
  const KeypadLayout& layout() const { return *layout_; }
  // The picture as last drawn.
  std::span<const BltPixel> Picture() const { return picture_; }

  // Free space kept between the picture and the screen's right and bottom edges, for the window's frame.
  static constexpr int32_t kScreenMargin = 48;

 private:
  struct Instance {
    GopOverlayProtocol protocol;
    Keypad* owner;
  };
  static Keypad& Of(GopOverlayProtocol* self) { return *reinterpret_cast<Instance*>(self)->owner; }

  static Status EFIAPI Start(GopOverlayProtocol* self);
  static Status EFIAPI Show(GopOverlayProtocol* self);
  static Status EFIAPI SetMode(GopOverlayProtocol* self, OverlayMode mode);
  static Status EFIAPI GetSize(GopOverlayProtocol* self, uint32_t* width, uint32_t* height);
  static Status EFIAPI Hide(GopOverlayProtocol* self);
  static Status EFIAPI GetPosition(GopOverlayProtocol* self, uint32_t index, int32_t* top, int32_t* left);
  static Status EFIAPI SetPosition(GopOverlayProtocol* self, uint32_t index, int32_t top, int32_t left);
  static Status EFIAPI SetPointer(GopOverlayProtocol* self, OwnPointerProtocol* pointer);
  static Status EFIAPI Render(GopOverlayProtocol* self, BltPixel* buffer, size_t size);
  static Status EFIAPI Unregister(GopOverlayProtocol* self);
  static Status EFIAPI RegisterGraphicsOutput(GopOverlayProtocol* self, GraphicsOutputProtocol* gop, uint32_t on);

  uint32_t Width() const { return KeypadWidth(*layout_); }
  uint32_t Height() const { return KeypadHeight(*layout_); }
  // Bottom right of the screen that it draws on, or of the design screen before it has one.
  void PlaceAtCorner();
  void UseLayout(const KeypadLayout& layout);
  // Draws the picture again and, while shown, hands it to the screen.
  void Redraw();
  // Follows the pointer that it was just handed: a press on a key holds it down, the release on the same key types.
  void FollowPointer();
  void Strike(const KeypadKey& key);
  void LetGo();

  Instance instance_{};
  std::unique_ptr<KeypadPainter> painter_;
  const KeypadLayout* layout_;
  std::vector<BltPixel> picture_;
  GraphicsOutputProtocol* screen_ = nullptr;
  OwnPointerProtocol* pointer_ = nullptr;
  BoardKeyInjectionProtocol* keys_ = nullptr;
  int32_t left_ = 0;
  int32_t top_ = 0;
  bool moved_ = false;
  bool buttonDown_ = false;
  std::optional<size_t> pressed_;
  bool shifted_ = false;
};
