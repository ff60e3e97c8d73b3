// `COverlayWindowWidget`: the window in which another component's drawing is shown while the setup runs. An orange
// frame with a title strip around a light client area that holds the component's picture; a press on the frame drags
// the window, the release puts it back on the screen and tells the component where its picture now lies, so that
// pointer positions can be translated.
#pragma once

#include <cstdint>
#include <span>

#include "gui/controls/control.h"
#include "gui/input/drag_tracker.h"
#include "gui/needs/widgets.h"
#include "protocols/gop_overlay.h"

class COverlayWindowWidget final : public CControl, public OverlayWindow {
 public:
  static constexpr uint32_t kFrameColor = 0xFFF08040;
  static constexpr uint32_t kClientColor = 0xFFEFEFEF;
  static constexpr int32_t kInitialTitleHeight = 15;
  // The title strip is this part of the picture's height.
  static constexpr uint32_t kTitleShare = 5;
  // The frame's width beside and below the client area.
  static constexpr int32_t kBorder = 2;

  // A window in a new view under `parent`, which holds it.
  static COverlayWindowWidget& Create(CView& parent, GopOverlayProtocol& overlay);
  // Use `Create`.
  explicit COverlayWindowWidget(GopOverlayProtocol& overlay) : overlay_(overlay) {}

  // ---- OverlayWindow.
  CView* View() override { return GetView(); }
  CView* ContentView() override { return client_.Get(); }
  bool Dragging() const override { return dragEnabled_; }
  void UpdatePicture(std::span<const BltPixel> pixels, uint32_t width, uint32_t height) override;
  void UpdateFetch() override;

  // Places the frame around the component's picture; the title strip takes a fifth of the picture's height.
  void Sync();
  // Between the press and the release; an edit box keeps the overlay while it is set.
  bool Pressed() const { return pressed_; }
  int32_t TitleHeight() const { return titleHeight_; }

  void OnLeftDown(const PointerAt& event) override;
  void OnLeftUp(const PointerAt& event) override;
  void OnLeftChanged() override;
  void OnTopChanged() override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 private:
  // The pointer lies on the frame, not on the client area.
  bool PointerOnFrame() const;
  // Moves the frame back inside the screen, where the screen's size is known.
  void KeepOnScreen();
  // The component's pixels become the picture, made opaque on the way.
  void ShowPicture(std::span<BltPixel> pixels, uint32_t width, uint32_t height);

  GopOverlayProtocol& overlay_;
  DragTracker drag_{DragMode::Both};
  WeakRef<CView> client_;
  int32_t titleHeight_ = kInitialTitleHeight;
  bool pressed_ = false;
  bool dragEnabled_ = false;
};

// The widget library's maker of overlay windows, which the graphical entry hands to the overlay.
class OverlayWindows final : public OverlayWindowFactory {
 public:
  OverlayWindow* OverlayWindowCreate(CView& parent, GopOverlayProtocol& overlay) override;
};
