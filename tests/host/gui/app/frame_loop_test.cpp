// The main loop drives the render manager: a pointer move costs the copies of the cursor's old and new areas on the
// next turn, and an idle turn copies nothing to the screen.
#include <gtest/gtest.h>

#include "gui/app/application.h"
#include "tests/host/gui/app/app_fixture.h"
#include "tests/host/gui/view/view_fixture.h"

namespace {

using app_fixture::QueuedPointer;

// Ends the main loop after a number of turns.
class Turns final : public DeferredPageShow {
 public:
  explicit Turns(GuiApplication& app) : app_(app) {}
  void RunIfRequested() override {
    if (--left == 0) app_.Quit();
  }
  int left = 0;

 private:
  GuiApplication& app_;
};

class FrameLoopTest : public view_fixture::ViewTest {
 protected:
  static constexpr int32_t kCursorSize = 16;

  FrameLoopTest() {
    ClockUseSource(nullptr);
    app_.Init();
    app_.SetPointerDevice(&pointer_);
    app_.SetDeferredPageShow(&turns_);
    RenderManager& render = RenderManager::Get();
    render.SetScheduler(&app_);
    app_.AddModeListener(render, ModeEvent::Paint, 0);
    app_.AddModeListener(render, ModeEvent::Compose, 1);
    Place(*root_, 0, 0, kScreenWidth, kScreenHeight, 0xFF203040);
    CView& cursor = Place(*root_, 0, 0, kCursorSize, kCursorSize, 0xFFFFFFFF);
    render.SetCursorView(&cursor);
    Run(1);
  }
  ~FrameLoopTest() override { RenderManager::Get().SetScheduler(nullptr); }

  void Run(int count) {
    turns_.left = count;
    gop_.Reset();
    app_.RunMainLoop();
  }

  GuiApplication app_;
  QueuedPointer pointer_;
  Turns turns_{app_};
};

TEST_F(FrameLoopTest, AnIdleTurnCopiesNothing) {
  Run(3);
  EXPECT_EQ(gop_.copies, 0u);
}

TEST_F(FrameLoopTest, APointerMoveCopiesOnlyTheCursorsOldAndNewAreas) {
  pointer_.states.push_back(app_fixture::At(100, 80));
  Run(2);
  EXPECT_EQ(gop_.pixels, 2u * kCursorSize * kCursorSize);
  EXPECT_EQ(Screen(100 + kCursorSize / 2, 80 + kCursorSize / 2), 0xFFFFFFu);
  EXPECT_EQ(Screen(kCursorSize / 2, kCursorSize / 2), 0x203040u);
}

}  // namespace
