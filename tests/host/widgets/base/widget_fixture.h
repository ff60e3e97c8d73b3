// A screen for widget tests: the fonts, a root view covering 1024 x 768 with the render manager started on it and
// the host display behind it, the driver's application object with its pointer dispatcher and focus manager, and the
// virtual clock. Keys go through the focus manager and the pointer through the dispatcher, as the main loop hands
// them on; `Frame` advances the clock, steps the animations and draws.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/app/application.h"
#include "gui/app/pointer_dispatcher.h"
#include "gui/controls/control.h"
#include "gui/nodes/widget_events.h"
#include "gui/time/animation.h"
#include "gui/time/clock.h"
#include "gui/tree/focus_manager.h"
#include "gui/view/render_manager.h"
#include "gui/view/screen.h"
#include "gui/view/view_images.h"
#include "tests/host/gui/app/app_fixture.h"
#include "tests/host/gui/controls/controls_fixture.h"
#include "tests/support/host_consoles.h"

namespace widget_fixture {

// A control that stands for a container: it logs the notification codes that reach it from below.
class NotifyLog final : public CControl {
 public:
  void OnNotify5(uint32_t code) override { codes.push_back(code); }
  void OnLeftDown(const PointerAt&) override { ++leftDowns; }
  void OnLeftUp(const PointerAt&) override { ++leftUps; }
  std::vector<uint32_t> codes;
  int leftDowns = 0;
  int leftUps = 0;
};

// Remembers the events that widgets report.
class EventLog final : public WidgetEventSink {
 public:
  void OnWidgetEvent(GuiItem& item, const WidgetEvent& event) override {
    items.push_back(&item);
    events.push_back(event);
  }
  std::vector<GuiItem*> items;
  std::vector<WidgetEvent> events;
};

// Stands for the image manager: it remembers which pictures the views asked for, and has none.
class ImageRequests final : public ViewImageSource {
 public:
  struct Request {
    Guid file;
    uint32_t id = 0;
    bool operator==(const Request&) const = default;
  };
  Ref<Picture> ImageGetByName(StringView) override { return nullptr; }
  Ref<Picture> ImageGetById(const Guid& file, uint32_t id) override {
    requests.push_back({file, id});
    return nullptr;
  }
  Ref<Picture> ImageGetFromMemory(std::span<const uint8_t>, int32_t, int32_t, const Guid&) override { return nullptr; }
  std::vector<Request> requests;
};

class WidgetTest : public ControlsFixture {
 protected:
  WidgetTest() {
    ClockUseSource(nullptr);
    TscTicksPerSecond();
    GuiAppGet().SetPointerDevice(&pointer_);
    RenderManager::Get().Start(*root_);
    GuiScreen::Get().Attach(HostConsoles::Of(firmware_).display().protocol());
    Focus().Clear();
    CPointerDispatcherGet().PushHitTestRoot(root_.Get());
    container_ = &CView::Create(*root_);
    container_->SetWidth(kScreenWidth);
    container_->SetHeight(kScreenHeight);
    container_->SetControl(log_);
    previousImages_ = GetViewImageSource();
    SetViewImageSource(&images_);
  }
  ~WidgetTest() override {
    SetViewImageSource(previousImages_);
    if (held_) Release(0, 0);
    GuiAppGet().SetPointerDevice(nullptr);
    CPointerDispatcherGet().PopHitTestRoot();
    CPointerDispatcherGet().OnReset();
    Focus().Clear();
    root_->RemoveChild(*container_);
    RenderManager::Get().Stop();
    GuiScreen::Get().Detach();
  }

  // The setup's focus manager, behind the dispatcher's key listener.
  static CFocusManager& Focus() { return *CPointerDispatcherGet().FocusManager()->Focus(); }
  // A key as the main loop hands it on: to the focused view, then up its ancestors.
  static void Key(KeyAction action) { Focus().OnKey(action); }

  // The pointer, in screen coordinates, as the main loop reads it: each state is one poll.
  void MoveTo(int32_t x, int32_t y) { Poll(held_ ? app_fixture::Left(x, y) : app_fixture::At(x, y)); }
  void Press(int32_t x, int32_t y) {
    held_ = true;
    Poll(app_fixture::Left(x, y));
  }
  void Release(int32_t x, int32_t y) {
    held_ = false;
    Poll(app_fixture::At(x, y));
  }
  void Click(int32_t x, int32_t y) {
    MoveTo(x, y);
    Press(x, y);
    Release(x, y);
  }

  // Lets `ms` pass, steps the animations and draws the frame.
  void Frame(uint64_t ms = 0) {
    firmware_.Advance(Milliseconds(ms));
    AnimationManagerGet().Tick();
    RenderManager::Get().PaintPass();
    RenderManager::Get().ComposePass();
  }

  // The screen's pixel as 0xRRGGBB.
  uint32_t Screen(int32_t x, int32_t y) {
    const BltPixel& pixel =
        HostConsoles::Of(firmware_).display().At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    return uint32_t{pixel.red} << 16 | uint32_t{pixel.green} << 8 | pixel.blue;
  }

  // A view for widgets to go under, whose control logs what reaches it from below.
  Ref<NotifyLog> log_ = MakeRef<NotifyLog>();
  CView* container_ = nullptr;
  EventLog events_;
  ImageRequests images_;

 private:
  void Poll(const PointerState& state) {
    pointer_.states.push_back(state);
    GuiAppGet().PollPointer();
  }

  app_fixture::QueuedPointer pointer_;
  bool held_ = false;
  ViewImageSource* previousImages_ = nullptr;
};

}  // namespace widget_fixture
