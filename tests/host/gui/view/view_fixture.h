// A small screen for the view tests: a root view covering it, the render manager started on it, and a Graphics Output
// protocol in front of the host display that counts what reaches the screen, so that a test can see how many pixels
// a frame copied.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "gui/view/render_manager.h"
#include "gui/view/screen.h"
#include "gui/view/view.h"
#include "tests/support/host_consoles.h"
#include "tests/support/host_firmware.h"

namespace view_fixture {

// The colour of a screen pixel as 0xRRGGBB, which the screen shows whatever its fourth byte.
inline uint32_t Rgb(const BltPixel& pixel) {
  return uint32_t{pixel.red} << 16 | uint32_t{pixel.green} << 8 | pixel.blue;
}
inline uint32_t Rgb(Pixel pixel) { return pixel & 0xFFFFFF; }

// The host display's protocol, counting every copy to the screen.
class CountingGop {
 public:
  explicit CountingGop(GraphicsOutputProtocol& inner) : inner_(inner) {
    interface_.QueryMode = inner.QueryMode;
    interface_.SetMode = inner.SetMode;
    interface_.Blt = &Blt;
    interface_.mode = inner.mode;
    interface_.owner = this;
  }

  GraphicsOutputProtocol& protocol() { return interface_; }
  // Copies to the screen since the last `Reset`, and the pixels they covered.
  size_t copies = 0;
  uint64_t pixels = 0;
  std::vector<RectI> areas;
  void Reset() {
    copies = 0;
    pixels = 0;
    areas.clear();
  }

 private:
  struct Interface : GraphicsOutputProtocol {
    CountingGop* owner;
  };
  static Status EFIAPI Blt(GraphicsOutputProtocol* self, BltPixel* buffer, BltOperation operation, size_t sourceX,
                           size_t sourceY, size_t destinationX, size_t destinationY, size_t width, size_t height,
                           size_t delta) {
    CountingGop& gop = *static_cast<Interface*>(self)->owner;
    if (operation == BltOperation::BufferToVideo) {
      ++gop.copies;
      gop.pixels += uint64_t{width} * height;
      gop.areas.push_back({static_cast<int32_t>(destinationX), static_cast<int32_t>(destinationY),
                           static_cast<int32_t>(width), static_cast<int32_t>(height)});
    }
    return gop.inner_.Blt(&gop.inner_, buffer, operation, sourceX, sourceY, destinationX, destinationY, width, height,
                          delta);
  }

  GraphicsOutputProtocol& inner_;
  Interface interface_{};
};

// A control that paints its view in one colour and remembers what reached it.
class PaintingControl : public ViewController {
 public:
  explicit PaintingControl(uint32_t argb = 0) : colour(argb) {}

  void Attach(CView* attached) override {
    view = attached;
    if (!attached) ++detached;
  }
  void Draw(Canvas& canvas) override {
    ++draws;
    if (colour != 0) canvas.FillPaint(colour);
  }
  void OnLeftDown(const PointerAt&) override { ++leftDowns; }
  bool OnKey(KeyAction) override { return true; }

  uint32_t colour;
  CView* view = nullptr;
  int detached = 0;
  int draws = 0;
  int leftDowns = 0;
};

// Counts what a view tells it.
class CountingListener : public ViewListener {
 public:
  void OnViewEvent() override { ++events; }
  int events = 0;
};

class ViewTest : public testing::Test {
 protected:
  static constexpr int32_t kScreenWidth = 160;
  static constexpr int32_t kScreenHeight = 120;

  ViewTest() : gop_(HostConsoles::Of(firmware_).display().protocol()) {
    root_ = CView::CreateRoot();
    root_->SetWidth(kScreenWidth);
    root_->SetHeight(kScreenHeight);
    EXPECT_EQ(RenderManager::Get().Start(*root_), EFI_SUCCESS);
    GuiScreen::Get().Attach(gop_.protocol());
  }
  ~ViewTest() override {
    root_.Reset();
    RenderManager::Get().Stop();
    GuiScreen::Get().Detach();
  }

  // A view under `parent` at the given place, drawing in `argb` when that is not 0.
  CView& Place(CView& parent, int32_t left, int32_t top, int32_t width, int32_t height, uint32_t argb = 0) {
    CView& view = CView::Create(parent);
    view.SetLeft(left);
    view.SetTop(top);
    view.SetWidth(width);
    view.SetHeight(height);
    if (argb != 0) view.SetBackColor(argb);
    return view;
  }

  // One turn of the main loop's drawing: the paint pass, then the compose pass.
  void Frame() {
    RenderManager::Get().PaintPass();
    RenderManager::Get().ComposePass();
  }

  uint32_t Screen(int32_t x, int32_t y) {
    return Rgb(HostConsoles::Of(firmware_).display().At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)));
  }
  Pixel FramePixel(int32_t x, int32_t y) {
    return RenderManager::Get().Frame().At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
  }

  HostFirmware firmware_;
  CountingGop gop_;
  Ref<CView> root_;
};

}  // namespace view_fixture
