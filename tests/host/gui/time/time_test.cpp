// The clock, the timer manager, the update queue and the animations, on the firmware life's virtual clock.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "gui/app/application.h"
#include "gui/time/animation.h"
#include "gui/time/clock.h"
#include "gui/time/timer_manager.h"
#include "gui/time/update_queue.h"
#include "tests/support/host_firmware.h"

namespace {

class TimeTest : public testing::Test {
 protected:
  TimeTest() {
    ClockUseSource(nullptr);
    // Measured now, so that the measuring stall lies before the test's own times.
    TscTicksPerSecond();
    app_.Init();
  }

  void Advance(uint64_t ms) { firmware_.Advance(Milliseconds(ms)); }
  // Runs the application's timers every 100 ms for `ms`.
  void RunFor(uint64_t ms) {
    for (uint64_t done = 0; done < ms; done += 100) {
      Advance(100);
      app_.RunTimers();
    }
  }

  HostFirmware firmware_;
  GuiApplication app_;
};

// A counter that a test sets by hand.
class ManualCounter final : public CounterSource {
 public:
  uint64_t Read() override { return value; }
  void Stall(uint32_t microseconds) override { value += microseconds * ticksPerMicrosecond; }
  uint64_t value = 0;
  uint64_t ticksPerMicrosecond = 0;
};

TEST_F(TimeTest, TheRateIsMeasuredOverTheCalibrationStallAndIsNeverZero) {
  ManualCounter counter;
  counter.ticksPerMicrosecond = 2'400;
  ClockUseSource(&counter);
  EXPECT_EQ(TscTicksPerSecond(), 2'400'000'000u);
  // Measured once: a counter that now stands still does not change it.
  counter.ticksPerMicrosecond = 0;
  EXPECT_EQ(TscTicksPerSecond(), 2'400'000'000u);

  ClockUseSource(&counter);
  EXPECT_EQ(TscTicksPerSecond(), kFallbackTicksPerSecond);
  EXPECT_EQ(GuiTicksToMs(kFallbackTicksPerSecond * 3), 3000u);
  ClockUseSource(nullptr);
}

TEST_F(TimeTest, MillisecondsStayExactForAnyCounter) {
  ManualCounter counter;
  for (const uint64_t rate : {uint64_t{3'000'000'000}, uint64_t{2'993'112'407}, uint64_t{1'000'003}}) {
    counter.ticksPerMicrosecond = 0;
    counter.value = 0;
    ClockUseSource(&counter);
    counter.ticksPerMicrosecond = rate / 1'000'000;
    const uint64_t measured = TscTicksPerSecond();
    for (const uint64_t ticks :
         {uint64_t{0}, uint64_t{1}, measured - 1, measured * 7 + measured / 2, ~uint64_t{0}, uint64_t{1} << 63}) {
      const auto exact = static_cast<uint64_t>(static_cast<unsigned __int128>(ticks) * 1000 / measured);
      // The cut remainder may lose a millisecond, never more.
      EXPECT_LE(exact - GuiTicksToMs(ticks), 1u) << ticks << " at " << measured;
      const auto exactNs = static_cast<unsigned __int128>(ticks) * 1'000'000'000 / measured;
      if (exactNs < ~0ull)
        EXPECT_NEAR(static_cast<double>(GuiTicksToNs(ticks)), static_cast<double>(exactNs), 1e-6 * exactNs + 1);
    }
  }
  ClockUseSource(nullptr);
}

TEST_F(TimeTest, TheVirtualClockDrivesTheMilliseconds) {
  const uint64_t start = GuiNowMs();
  Advance(1234);
  EXPECT_EQ(GuiNowMs() - start, 1234u);
}

// ---- Timers.

class CountingCallback final : public TimerCallback {
 public:
  void OnTimer() override { times.push_back(GuiNowMs()); }
  std::vector<uint64_t> times;
};

TEST_F(TimeTest, ACallbackTimerOfThreeTicksFiresEveryThreeHundredMilliseconds) {
  TimerManager manager(app_);
  EXPECT_EQ(manager.ApplicationTimerIndex(), 0);
  CountingCallback callback;
  const uint64_t start = GuiNowMs();
  const TimerHandle handle = manager.AddCallback(callback, 3);
  EXPECT_EQ(static_cast<uint32_t>(handle), 0x8000'0000u);
  RunFor(950);
  ASSERT_EQ(callback.times.size(), 3u);
  EXPECT_EQ(callback.times[0] - start, 300u);
  EXPECT_EQ(callback.times[2] - start, 900u);

  manager.Stop(handle);
  RunFor(600);
  EXPECT_EQ(callback.times.size(), 3u);
}

TEST_F(TimeTest, TheSixtyFifthCallbackTimerIsRefused) {
  TimerManager manager(app_);
  CountingCallback callback;
  for (size_t i = 0; i < TimerManager::kCallbackTimers; ++i) ASSERT_NE(manager.AddCallback(callback, 1), kNoTimer);
  EXPECT_EQ(manager.AddCallback(callback, 1), kNoTimer);
  manager.Stop(static_cast<TimerHandle>(5 | TimerManager::kCallbackHandleBit));
  EXPECT_EQ(manager.AddCallback(callback, 1), static_cast<TimerHandle>(5 | TimerManager::kCallbackHandleBit));
}

class CountingControl final : public ViewController {
 public:
  void Attach(CView*) override {}
  void OnTimer(uint32_t argument) override { arguments.push_back(argument); }
  std::vector<uint32_t> arguments;
};

TEST_F(TimeTest, AViewTimerOutlivedByItsTargetDoesNothingUntilItGetsAnotherView) {
  TimerManager manager(app_);
  Ref<CView> page = CView::CreateRoot();
  auto control = MakeRef<CountingControl>();
  page->SetControl(control);
  const TimerHandle handle = manager.AddViewTimer(*page, 10, 10, 7);
  ASSERT_EQ(handle, 0);
  RunFor(1000);
  EXPECT_EQ(control->arguments, std::vector<uint32_t>{7});

  // The page goes while its timer runs; the timer stays active for the next page.
  page.Reset();
  EXPECT_EQ(manager.ViewTimerView(handle), nullptr);
  RunFor(2000);
  EXPECT_TRUE(manager.Active(handle));

  Ref<CView> next = CView::CreateRoot();
  auto nextControl = MakeRef<CountingControl>();
  next->SetControl(nextControl);
  manager.SetViewTimerView(handle, next.Get());
  RunFor(1000);
  EXPECT_EQ(nextControl->arguments, std::vector<uint32_t>{7});
  EXPECT_EQ(control->arguments.size(), 1u);
}

// ---- The update queue.

class LoggingNode final : public UpdateNode {
 public:
  LoggingNode(std::vector<int>& log, int name) : log_(log), name_(name) {}
  void OnUpdate() override {
    log_.push_back(name_);
    if (then) then();
  }
  std::function<void()> then;

 private:
  std::vector<int>& log_;
  int name_;
};

TEST_F(TimeTest, AMarkFromAnUpdateWalksTheQueueAgainAndEachMarkUpdatesOnce) {
  std::vector<int> log;
  LoggingNode first(log, 1);
  LoggingNode second(log, 2);  // the head: the newest node comes first
  first.then = [&] { second.Mark(); };
  first.Mark();
  first.Mark();
  UpdateQueueRun(UpdateQueueGet());
  EXPECT_EQ(log, (std::vector<int>{1, 2}));
  EXPECT_FALSE(UpdateQueueGet().Dirty());
  UpdateQueueRun(UpdateQueueGet());
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(TimeTest, AnUpdateMayFreeTheNodeAfterItOrItself) {
  std::vector<int> log;
  auto older = std::make_unique<LoggingNode>(log, 1);
  auto newer = std::make_unique<LoggingNode>(log, 2);
  auto newest = std::make_unique<LoggingNode>(log, 3);
  // The run visits 3, then 2, then 1: 3 frees 2, and 1 frees itself.
  newest->then = [&] { newer.reset(); };
  older->then = [&] { older.reset(); };
  newest->Mark();
  newer->Mark();
  older->Mark();
  UpdateQueueRun(UpdateQueueGet());
  EXPECT_EQ(log, (std::vector<int>{3, 1}));
  EXPECT_EQ(UpdateQueueGet().Head(), newest.get());
}

// ---- Animations.

class RecordingTarget final : public AnimationTarget {
 public:
  void OnTargetStarted(int32_t) override { ++started; }
  void OnTargetFinished(int32_t) override { ++finished; }
  void OnTargetProgress(int32_t, double value) override {
    values.push_back(value);
    if (then) then();
  }
  int started = 0;
  int finished = 0;
  std::vector<double> values;
  std::function<void()> then;
};

class AnimationTest : public TimeTest {
 protected:
  void Frame(uint64_t afterMs) {
    Advance(afterMs);
    manager_.Tick();
  }
  AnimationManager manager_{app_};
  RecordingTarget target_;
};

TEST_F(AnimationTest, ARunReportsItsProgressAndFinishesAtItsEnd) {
  AnimationAdapter adapter(target_, 0);
  adapter.record().durationMs = 400;
  manager_.Start(adapter.record());
  EXPECT_EQ(target_.started, 1);
  EXPECT_TRUE(app_.AnimationPending());
  Frame(200);
  EXPECT_EQ(target_.values.back(), 0.5);
  Frame(199);
  EXPECT_EQ(target_.finished, 0);
  Frame(1);
  EXPECT_EQ(target_.values.back(), 1.0);
  EXPECT_EQ(target_.finished, 1);
  EXPECT_FALSE(adapter.record().running);
  EXPECT_FALSE(manager_.FrameRequested());
}

TEST_F(AnimationTest, EasingShapesTheValueThatTheTargetGets) {
  AnimationAdapter adapter(target_, 0, EaseOutQuad);
  adapter.record().durationMs = 1000;
  manager_.Start(adapter.record());
  Frame(500);
  EXPECT_DOUBLE_EQ(target_.values.back(), 0.75);
  adapter.SetEasing(EaseInCubic);
  Frame(0);
  EXPECT_DOUBLE_EQ(target_.values.back(), 0.125);
}

TEST_F(AnimationTest, APingPongRunsBackAndForthEndingEachBackwardRunAtZero) {
  AnimationAdapter adapter(target_, 0);
  adapter.record().durationMs = 100;
  adapter.record().pingPong = true;
  manager_.Start(adapter.record());
  std::vector<double> ends;
  for (int run = 0; run < 4; ++run) {
    Frame(100);
    ends.push_back(target_.values.back());
  }
  EXPECT_EQ(ends, (std::vector<double>{1.0, 0.0, 1.0, 0.0}));
  Frame(25);
  EXPECT_EQ(target_.values.back(), 0.25);
  EXPECT_TRUE(adapter.record().running);
}

TEST_F(AnimationTest, AnAnimationStoppedForASecondContinuesWithTheSameTimeLeft) {
  AnimationAdapter adapter(target_, 0);
  adapter.record().durationMs = 400;
  manager_.Start(adapter.record());
  Frame(100);
  manager_.Stop(adapter.record());
  Advance(1000);
  manager_.Resume(adapter.record());
  EXPECT_TRUE(app_.AnimationPending());
  Frame(100);
  EXPECT_EQ(target_.values.back(), 0.5);

  // An owner that only clears and sets the flag, with frames going on for another animation, gets the same.
  AnimationAdapter other(target_, 0);
  other.record().durationMs = 5000;
  manager_.Start(other.record());
  adapter.record().running = false;
  for (int frame = 0; frame < 10; ++frame) Frame(100);
  adapter.record().running = true;
  Frame(100);
  EXPECT_EQ(adapter.record().progress, 0.75);
}

TEST_F(AnimationTest, SlotsAreKeptOnRestartAndRefusedWhenAllAreTaken) {
  std::vector<std::unique_ptr<AnimationAdapter>> adapters;
  for (size_t i = 0; i < AnimationManager::kSlots + 1; ++i) {
    adapters.push_back(std::make_unique<AnimationAdapter>(target_, 0));
    adapters.back()->record().durationMs = 1000;
    manager_.Start(adapters.back()->record());
  }
  EXPECT_EQ(adapters[3]->record().slot, 3);
  manager_.Start(adapters[3]->record());
  EXPECT_EQ(adapters[3]->record().slot, 3);
  AnimationAdapter& late = *adapters.back();
  EXPECT_EQ(late.record().slot, Animation::kNoSlot);
  Frame(500);
  EXPECT_EQ(late.record().progress, 0.0);

  // An owner that goes frees its slot.
  adapters[7].reset();
  EXPECT_EQ(manager_.SlotAt(7), nullptr);
  manager_.Start(late.record());
  EXPECT_EQ(late.record().slot, 7);
}

TEST_F(AnimationTest, AnOwnerFreedByItsOwnProgressIsNotTouchedAgain) {
  auto adapter = std::make_unique<AnimationAdapter>(target_, 0);
  adapter->record().durationMs = 100;
  manager_.Start(adapter->record());
  target_.then = [&] { adapter.reset(); };
  // The final step frees the owner before it would hear that it finished.
  Frame(100);
  EXPECT_EQ(target_.finished, 0);
  EXPECT_EQ(manager_.SlotAt(0), nullptr);
  Frame(100);
  EXPECT_EQ(target_.values.size(), 1u);
}

}  // namespace
