// A screen-sized root view on a host firmware life, driven through the driver's own application object and pointer
// dispatcher, as the widgets' trackers and focus calls reach them: a test queues pointer states and the application
// reads them one turn at a time.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "gui/app/pointer_dispatcher.h"
#include "gui/controls/root_control.h"
#include "gui/files/file_handle.h"
#include "gui/images/image_manager.h"
#include "gui/time/animation.h"
#include "gui/time/clock.h"
#include "tests/host/gui/app/app_fixture.h"
#include "tests/host/gui/view/view_fixture.h"

namespace pointer_page {

class PointerPageTest : public view_fixture::ViewTest {
 protected:
  static constexpr int32_t kPageWidth = 1024;
  static constexpr int32_t kPageHeight = 768;

  PointerPageTest() {
    ClockUseSource(nullptr);
    TscTicksPerSecond();
    SetViewImageSource(&images_);
    root_->SetWidth(kPageWidth);
    root_->SetHeight(kPageHeight);
    GuiAppGet().SetPointerDevice(&pointer_);
    CPointerDispatcher::Get().PushHitTestRoot(root_.Get());
    RootControlGet().screenWidth = kPageWidth;
    RootControlGet().screenHeight = kPageHeight;
  }
  ~PointerPageTest() override {
    CPointerDispatcher::Get().PopHitTestRoot();
    GuiAppGet().CancelPointer();
    GuiAppGet().SetPointerDevice(nullptr);
    RootControlGet().screenWidth = RootControlGet().screenHeight = 0;
    root_->DropSurface();
    SetViewImageSource(nullptr);
  }

  void Advance(uint64_t ms) { firmware_.Advance(Milliseconds(ms)); }
  // `ms` of animation frames, one each `stepMs`.
  void Animate(uint64_t ms, uint64_t stepMs) {
    for (uint64_t done = 0; done < ms; done += stepMs) {
      Advance(stepMs);
      AnimationManagerGet().Tick();
    }
  }

  // Each state is one turn's pointer reading.
  void Feed(std::initializer_list<PointerState> states) {
    for (const PointerState& state : states) {
      pointer_.states.push_back(state);
      GuiAppGet().PollPointer();
    }
  }
  // A press at one point, a move to the other with the button held, and the release there.
  void Drag(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
    Feed({app_fixture::At(fromX, fromY), app_fixture::Left(fromX, fromY), app_fixture::Left(toX, toY),
          app_fixture::At(toX, toY)});
  }

  FileLayer files_{nullptr, {}};
  ImageManager images_{files_};
  app_fixture::QueuedPointer pointer_;
};

}  // namespace pointer_page
