// The graphics overlay: another component's picture in a window of the setup. The component gets a Graphics Output
// interface whose Blt draws into the window's picture instead of on the screen, and a copy of the platform pointer
// that reports to it only while the pointer is inside the window. The setup's own pointer reading asks the overlay
// whether a point is the component's (`HitTest`), and the page display switches the window on and off.
#pragma once

#include <cstdint>

#include "gui/app/pointer_object.h"
#include "gui/kit/ref.h"
#include "gui/needs/widgets.h"
#include "gui/view/view.h"
#include "protocols/gop_overlay.h"

class GopOverlay final : public OverlayPointTest {
 public:
  // `pageView` is the root control's page view, under which the window goes; `cursor` is brought above it.
  GopOverlay(OverlayWindowFactory* windows, GraphicsOutputProtocol& screen, OwnPointerProtocol* pointer);
  GopOverlay(const GopOverlay&) = delete;
  ~GopOverlay();

  // Locates the component and registers with it once, then makes the window under `pageView`. The locate status,
  // or EFI_NOT_FOUND when the window cannot be made (the registrations are then undone).
  Status Enable(CView& pageView, CView* cursor);
  // Shows the component's picture and brings the window up, or hides them; enables first.
  Status Toggle(CView& pageView, CView* cursor);
  void Show();
  // Hides the component's picture.
  void Hide() {
    if (overlay_) overlay_->Hide(overlay_);
  }
  // An edit box's overlay goes, then the component's input mode is switched off.
  void Off();
  // The input that the component offers for the field being edited.
  void SetInputMode(OverlayMode mode) {
    if (overlay_) overlay_->SetMode(overlay_, mode);
  }
  // The left button is held down on the window: a release there must not switch the overlay off.
  bool WindowPressed();
  void SetEditOverlay(bool on) { editOverlay_ = on; }
  // Hides the component and takes back what was registered with it: for the end of setup.
  void Release();

  // Whether the point belongs to the component; it gets the pointer copy exactly then.
  bool HitTest(int32_t x, int32_t y);
  bool Contains(int32_t x, int32_t y) override { return HitTest(x, y); }

  bool Located() const { return overlay_ != nullptr; }
  bool Active() const { return active_; }
  bool Shown() const { return overlay_ && overlay_->shown; }
  CView* WindowView() const { return windowView_.Get(); }
  GraphicsOutputProtocol& Screen() { return screen_; }
  OwnPointerProtocol* PointerCopy() { return pointer_ ? &pointerCopy_ : nullptr; }

 private:
  struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
  };
  struct OverlayScreen : GraphicsOutputProtocol {
    GopOverlay* owner;
  };
  struct PointerCopyProtocol : OwnPointerProtocol {
    GopOverlay* owner;
  };

  static GopOverlay& Of(GraphicsOutputProtocol* self) { return *static_cast<OverlayScreen*>(self)->owner; }
  static GopOverlay& Of(OwnPointerProtocol* self) { return *static_cast<PointerCopyProtocol*>(self)->owner; }
  static Status EFIAPI QueryMode(GraphicsOutputProtocol* self, uint32_t mode, size_t* size,
                                 GraphicsModeInformation** info);
  static Status EFIAPI SetMode(GraphicsOutputProtocol* self, uint32_t mode);
  static Status EFIAPI Blt(GraphicsOutputProtocol* self, BltPixel* buffer, BltOperation operation, size_t sourceX,
                           size_t sourceY, size_t destinationX, size_t destinationY, size_t width, size_t height,
                           size_t delta);
  static Status EFIAPI PointerPosition(OwnPointerProtocol* self, int32_t* x, int32_t* y, int32_t* third);
  static Status EFIAPI PointerButtons(OwnPointerProtocol* self, PointerButtonCode* code);

  Rect Window();
  bool Inside(int32_t x, int32_t y);
  // The component sees the pointer: located, shown, and not while its window is dragged. EFI_SUCCESS without a
  // component, EFI_UNSUPPORTED while it is not shown.
  Status PointerGate();
  OverlayWindow* LiveWindow();
  void Draw(const BltPixel* buffer, size_t rowPixels, int32_t x, int32_t y, uint32_t width, uint32_t height);
  void ReadBack(BltPixel* buffer, size_t rowPixels, int32_t x, int32_t y, uint32_t width, uint32_t height);

  OverlayWindowFactory* windows_;
  GraphicsOutputProtocol& gop_;
  OwnPointerProtocol* pointer_;
  GopOverlayProtocol* overlay_ = nullptr;
  OverlayScreen screen_{};
  PointerCopyProtocol pointerCopy_{};
  OverlayWindow* window_ = nullptr;
  WeakRef<CView> windowView_;
  bool active_ = false;
  bool editOverlay_ = false;
};
