// The drag, fling and resize trackers, driven through the application object's pointer and capture slots on the
// virtual clock.
#include <gtest/gtest.h>

#include "gui/input/drag_animator.h"
#include "gui/input/resize_tracker.h"
#include "tests/host/gui/app/app_fixture.h"

namespace {

using namespace app_fixture;

// Stands where the pointer dispatcher and the widget would: a left release ends the drag.
class ReleaseOnLeftUp final : public PointerListener {
 public:
  explicit ReleaseOnLeftUp(std::function<void()> release) : release_(std::move(release)) {}
  void OnLeftUp(const PointerPoint&) override { release_(); }

 private:
  std::function<void()> release_;
};

class NoListener final : public PointerListener {};

class TrackerTest : public AppTest {
 protected:
  TrackerTest() {
    // The offset parent keeps the two coordinate systems apart: the view's left and top of (10,
    // 10) are relative to it, while the pointer meets the view at (60, 50).
    parent_.SetPosition(50, 40);
    parent_.SetWidth(600);
    parent_.SetHeight(400);
    view_.SetPosition(10, 10);
    view_.SetWidth(100);
    view_.SetHeight(228);
  }

  // Presses at the point, as the widget does on its left press.
  template <typename Tracker>
  void PressAt(Tracker& tracker, int32_t x, int32_t y) {
    // The press takes no coordinates, so the pointer has to be at the point before the tracker
    // hears of it.
    Feed({Left(x, y)});
    tracker.OnPress();
  }
  // Moves with the button held, `ms` after the last event, `count` times by (dx, dy).
  void Drag(int32_t count, int32_t dx, int32_t dy, uint64_t ms = 10) {
    for (int32_t i = 0; i < count; ++i) {
      // The clock moves before each event, so the step and the interval set the speed: 7 pixels
      // every 10 ms is 700 pixels a second.
      firmware_.Advance(Milliseconds(ms));
      Feed({Left(app_.PointerX() + dx, app_.PointerY() + dy)});
    }
  }
  void ReleaseHere() { Feed({At(app_.PointerX(), app_.PointerY())}); }

  // A flight to its end.
  void Fly(uint64_t ms) {
    // One tick covers the whole interval, so a flight's position must follow from the time elapsed
    // and not from the number of ticks.
    firmware_.Advance(Milliseconds(ms));
    animations_.Tick();
  }

  AnimationManager animations_{app_};
  CView& parent_ = CView::Create(*root_);
  CView& view_ = CView::Create(parent_);
};

// A drag animator in the widget's place.
struct Flinger {
  // The release listener is the last member, yet it exists before this body runs and can be
  // registered here; the destructor's body takes it out again before any member goes.
  Flinger(GuiApplication& app, AnimationManager& animations, CView& view, DragMode mode)
      : app(app), animator(mode, app, animations) {
    animator.SetTarget(&view);
    slot = app.AddPointerListener(release);
  }
  ~Flinger() { app.RemovePointerListener(slot, release); }
  void OnPress() { animator.OnPress(); }
  GuiApplication& app;
  int32_t slot;
  DragAnimator animator;
  ReleaseOnLeftUp release{[this] { animator.OnRelease(); }};
};

TEST_F(TrackerTest, ADragMovesTheViewWithThePointerWithinItsBounds) {
  struct Case {
    DragMode mode;
    std::array<int32_t, 4> bounds;  // minimum left, minimum top, maximum left, maximum top
    int32_t left;
    int32_t top;
  };
  // Pressed at (70, 60) on the view at (60, 50), dragged by (+30, +20): left 40, top 30 when free.
  for (const Case test :
       {Case{DragMode::Both, {kNoBound, kNoBound, kNoBound, kNoBound}, 40, 30},
        Case{DragMode::Horizontal, {kNoBound, kNoBound, kNoBound, kNoBound}, 40, 10},
        Case{DragMode::Vertical, {kNoBound, kNoBound, kNoBound, kNoBound}, 10, 30},
        Case{DragMode::Both, {kNoBound, kNoBound, 35, 20}, 35, 20},
        Case{DragMode::Both, {45, 32, kNoBound, kNoBound}, 45, 32}, Case{DragMode::Both, {90, 90, 20, 25}, 20, 25}}) {
    view_.SetPosition(10, 10);
    DragTracker tracker(test.mode, app_);
    tracker.SetTarget(&view_);
    // The last case has its minima above its maxima: the free left of 40 ends at 20 and not at 90,
    // so the maximum wins.
    tracker.SetBounds(test.bounds[0], test.bounds[1], test.bounds[2], test.bounds[3]);
    Feed({Left(70, 60)});
    tracker.Press();
    ASSERT_EQ(tracker.CaptureSlot(), 0);
    Drag(1, 30, 20);
    EXPECT_EQ(view_.GetLeft(), test.left) << int(test.mode) << " " << test.bounds[0];
    EXPECT_EQ(view_.GetTop(), test.top) << int(test.mode) << " " << test.bounds[0];
    tracker.Release();
    EXPECT_EQ(app_.PointerListenerAt(0), nullptr);
  }
}

TEST_F(TrackerTest, AnInverseScaledDragMovesAgainstThePointer) {
  DragTracker tracker(DragMode::Vertical, app_);
  tracker.SetTarget(&view_);
  // The pointer goes down 20 pixels and the view goes up by 228 * 20 / 456 = 10, from a top of 10
  // to 0.
  tracker.SetInverseScaled(true);
  Feed({Left(70, 60)});
  tracker.Press();
  Drag(1, 0, 20);
  // 60 + 228 * (60 - 80) / 456 - 10 - 40
  EXPECT_EQ(view_.GetTop(), 0);
}

TEST_F(TrackerTest, AReleaseAtSevenHundredPixelsASecondFliesOnHalfASecond) {
  Flinger flinger(app_, animations_, view_, DragMode::Horizontal);
  PressAt(flinger, 70, 60);
  Drag(6, 7, 0);
  ReleaseHere();
  EXPECT_EQ(flinger.animator.Tracker().ReleaseVelocityX(), 700.0);
  EXPECT_EQ(flinger.animator.Flight().durationMs, 500u);
  const int32_t released = view_.GetLeft();
  // The flight covers half of speed times duration, 700 x 0.5 / 2 = 175, because it slows down to
  // a stop.
  EXPECT_EQ(flinger.animator.FlingEndLeft(), released + 175);
  EXPECT_TRUE(flinger.animator.Flight().running);
  Fly(250);
  EXPECT_EQ(view_.GetLeft(), released + 131);  // 175 x 0.75 on the ease-out curve
  Fly(250);
  EXPECT_EQ(view_.GetLeft(), released + 175);
  EXPECT_FALSE(flinger.animator.Flight().running);
}

TEST_F(TrackerTest, ATwentyEightHundredPixelRunFliesTwoSecondsAndItsLengthAgain) {
  Flinger flinger(app_, animations_, view_, DragMode::Horizontal);
  PressAt(flinger, 70, 60);
  // Five moves of 28 pixels at 10 ms make 2800 pixels a second; five moves are enough to fly,
  // where four are not.
  Drag(5, 28, 0);
  const int32_t released = view_.GetLeft();
  ReleaseHere();
  EXPECT_EQ(flinger.animator.Flight().durationMs, 2000u);
  EXPECT_EQ(flinger.animator.FlingEndLeft(), released + 2800);
}

TEST_F(TrackerTest, ShortOrNearReleasesDoNotFly) {
  {
    // Fast, but let go eight pixels from the press.
    Flinger flinger(app_, animations_, view_, DragMode::Both);
    PressAt(flinger, 70, 60);
    Drag(5, 40, 0, 1);
    // 270 - 192 = 78, eight pixels from the press at 70. Six moves are enough for a flight
    // elsewhere, so it is the nearness that holds this one back.
    Drag(1, -192, 0, 1);
    ReleaseHere();
    EXPECT_EQ(app_.PointerX(), 78);
    EXPECT_FALSE(flinger.animator.Flight().running);
  }
  {
    Flinger flinger(app_, animations_, view_, DragMode::Both);
    PressAt(flinger, 70, 60);
    // 160 pixels each way is far enough, but four moves give too few samples.
    Drag(4, 40, 40);
    ReleaseHere();
    EXPECT_EQ(flinger.animator.Tracker().SampleCount(), 4u);
    EXPECT_FALSE(flinger.animator.Flight().running);
  }
}

TEST_F(TrackerTest, AFlightSnapsToItsGridAndANewPressStopsIt) {
  Flinger flinger(app_, animations_, view_, DragMode::Horizontal);
  flinger.animator.SetSnap(true, 100, 0);
  PressAt(flinger, 70, 60);
  Drag(6, 7, 0);
  ReleaseHere();
  // Unsnapped, the flight would end at 10 + 42 + 175 = 227, which is off the 100-pixel grid.
  EXPECT_EQ(flinger.animator.FlingEndLeft() % 100, 0);
  Fly(100);
  const int32_t caught = view_.GetLeft();
  // Pressing where the pointer already is moves nothing by itself, so a later change could only
  // come from a flight still running.
  PressAt(flinger, app_.PointerX(), app_.PointerY());
  EXPECT_FALSE(flinger.animator.Flight().running);
  Fly(300);
  EXPECT_EQ(view_.GetLeft(), caught);
}

TEST_F(TrackerTest, APressWithEveryCaptureSlotTakenMovesNothingAndFreesNothing) {
  std::array<NoListener, GuiApplication::kPointerListenerSlots> others;
  for (NoListener& other : others) app_.AddPointerListener(other);
  DragTracker tracker(DragMode::Both, app_);
  tracker.SetTarget(&view_);
  Feed({Left(70, 60)});
  tracker.Press();
  EXPECT_EQ(tracker.CaptureSlot(), -1);
  Drag(3, 10, 10);
  EXPECT_EQ(view_.GetLeft(), 10);
  // With a slot of -1 there is nothing to give back; the loop checks that each slot still has its
  // first owner.
  tracker.Release();
  for (size_t i = 0; i < others.size(); ++i) EXPECT_EQ(app_.PointerListenerAt(i), &others[i]);
}

TEST_F(TrackerTest, ATrackerThatGoesWhileHeldGivesItsSlotBack) {
  auto tracker = std::make_unique<DragTracker>(DragMode::Both, app_);
  tracker->SetTarget(&view_);
  Feed({Left(70, 60)});
  tracker->Press();
  ASSERT_EQ(app_.PointerListenerAt(0) != nullptr, true);
  // Destroyed in mid-drag without a release; the moves that follow would reach a dead listener if
  // the slot were still taken.
  tracker.reset();
  EXPECT_EQ(app_.PointerListenerAt(0), nullptr);
  Drag(2, 5, 5);
}

TEST_F(TrackerTest, AResizeFollowsThePointerWithinItsLimits) {
  ResizeTracker tracker(DragMode::Both, app_);
  tracker.SetTarget(&view_);
  tracker.SetLimits(80, kNoBound, kNoBound, 250);
  Feed({Left(160, 270)});
  tracker.Press();
  Drag(1, 15, 10);
  EXPECT_EQ(view_.GetWidth(), 115);
  EXPECT_EQ(view_.GetHeight(), 238);
  // Measured from the press, the pointer is now at (-35, +40), which would give 65 x 268; the
  // limits make it 80 x 250.
  Drag(1, -50, 30);
  EXPECT_EQ(view_.GetWidth(), 80);
  EXPECT_EQ(view_.GetHeight(), 250);
  tracker.Release();
  EXPECT_FALSE(tracker.Captured());
  Drag(1, 40, 0);
  EXPECT_EQ(view_.GetWidth(), 80);
}

}  // namespace
