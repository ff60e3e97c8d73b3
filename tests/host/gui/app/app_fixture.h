// An application object on a host firmware life, with a pointer that reports the states a test queues and views that
// log the pointer events they receive.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "gui/app/application.h"
#include "gui/app/pointer_dispatcher.h"
#include "gui/time/clock.h"
#include "tests/support/host_firmware.h"

namespace app_fixture {

class QueuedPointer final : public PointerDevice {
 public:
  Status GetState(PointerState& state) override {
    if (states.empty()) return EFI_NOT_READY;
    state = states.front();
    states.pop_front();
    return EFI_SUCCESS;
  }
  void Service() override { ++services; }

  std::deque<PointerState> states;
  int services = 0;
};

inline PointerState At(int32_t x, int32_t y) { return {.x = x, .y = y}; }
inline PointerState Left(int32_t x, int32_t y) { return {.x = x, .y = y, .left = true}; }
inline PointerState Right(int32_t x, int32_t y) { return {.x = x, .y = y, .right = true}; }
inline PointerState Middle(int32_t x, int32_t y) { return {.x = x, .y = y, .middle = true}; }

// A view that writes each pointer event it receives into a shared log, as "name:Event(x,y)" in its own coordinates.
class LoggingView final : public CView {
 public:
  LoggingView(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}

  void OnLeftDown(const PointerAt& at) override { Log("LeftDown", at); }
  void OnLeftUp(const PointerAt& at) override { Log("LeftUp", at); }
  void OnClick(const PointerAt& at) override { Log("Click", at); }
  void OnReleasedOver(const PointerAt& at) override { Log("ReleasedOver", at); }
  void OnRightDown(const PointerAt& at) override { Log("RightDown", at); }
  void OnRightUp(const PointerAt& at) override { Log("RightUp", at); }
  void OnMiddleButton(const PointerAt& at) override { Log("Middle", at); }
  void OnCapturedMove(const PointerAt& at) override { Log("CapturedMove", at); }
  void OnHover(const PointerAt& at) override { Log("Hover", at); }
  void OnLeave(const PointerAt& at) override { Log("Leave", at); }

  std::function<void()> onLeftUp;

 private:
  void Log(const char* event, const PointerAt& at) {
    log_.push_back(name_ + ":" + event + "(" + std::to_string(at.x) + "," + std::to_string(at.y) + ")");
    if (onLeftUp && std::string_view(event) == "LeftUp") onLeftUp();
  }

  std::vector<std::string>& log_;
  std::string name_;
};

// A page of two buttons side by side under a root that covers the screen.
class AppTest : public testing::Test {
 protected:
  AppTest() {
    ClockUseSource(nullptr);
    TscTicksPerSecond();
    app_.Init();
    app_.SetPointerDevice(&pointer_);
    root_->SetWidth(1024);
    root_->SetHeight(768);
    first_ = &Button("first", 100, 100);
    second_ = &Button("second", 300, 100);
  }

  LoggingView& Button(const char* name, int32_t left, int32_t top) {
    CView& view = root_->AddChild(MakeRef<LoggingView>(log_, name));
    view.SetPosition(left, top);
    view.SetWidth(100);
    view.SetHeight(40);
    view.SetPointerEnabled(true);
    return static_cast<LoggingView&>(view);
  }

  // Feeds each state to the application, one turn's pointer poll each.
  void Feed(std::initializer_list<PointerState> states) {
    for (const PointerState& state : states) {
      pointer_.states.push_back(state);
      app_.PollPointer();
    }
  }

  HostFirmware firmware_;
  GuiApplication app_;
  QueuedPointer pointer_;
  std::vector<std::string> log_;
  Ref<CView> root_ = CView::CreateRoot();
  LoggingView* first_;
  LoggingView* second_;
};

}  // namespace app_fixture
