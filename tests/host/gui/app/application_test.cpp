// The application object: the button state machines, the wheel, the keys through both protocols, the periodic
// timers and the order of a turn of the main loop.
#include <gtest/gtest.h>

#include "tests/host/gui/app/app_fixture.h"
#include "tests/support/host_consoles.h"
#include "uefi/handles.h"
#include "uefi/simple_pointer.h"

namespace {

using namespace app_fixture;

class LoggingListener final : public PointerListener {
 public:
  explicit LoggingListener(std::vector<std::string>& log) : log_(log) {}
  void OnMove(const PointerPoint& at) override { Log("Move", at); }
  void OnLeftDown(const PointerPoint& at) override { Log("LeftDown", at); }
  void OnLeftUp(const PointerPoint& at) override { Log("LeftUp", at); }
  void OnRightDown(const PointerPoint& at) override { Log("RightDown", at); }
  void OnRightUp(const PointerPoint& at) override { Log("RightUp", at); }
  void OnMiddle(const PointerPoint& at) override { Log("Middle", at); }

 private:
  void Log(const char* event, const PointerPoint& at) {
    log_.push_back(std::string(event) + "(" + std::to_string(at.x) + "," + std::to_string(at.y) + ")");
  }
  std::vector<std::string>& log_;
};

class LoggingKeys final : public KeyListener {
 public:
  void OnKey(KeyAction action) override { actions.push_back(action); }
  void Register(CView&, bool) override {}
  void FocusFirst() override {}
  void Clear() override {}
  void SetFocus(CView& view) override { focused = &view; }
  void EnsureFocus() override {}
  CView* FocusedView() override { return focused.Get(); }

  std::vector<KeyAction> actions;
  WeakRef<CView> focused;
};

class ApplicationTest : public AppTest {
 protected:
  void TimersAfter(uint64_t ms) {
    firmware_.Advance(Milliseconds(ms));
    app_.RunTimers();
  }
};

TEST_F(ApplicationTest, TheButtonStateMachinesSendTheirEventsInOrder) {
  struct Case {
    const char* what;
    std::vector<PointerState> states;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"press and release at one point", {Left(5, 5), At(5, 5)}, {"LeftDown(5,5)", "LeftUp(5,5)", "Move(5,5)"}},
      {"a move with the button held", {Left(5, 5), Left(9, 7)}, {"LeftDown(5,5)", "Move(9,7)"}},
      {"held left, then the middle button",
       {Left(1, 1), Middle(1, 1)},
       {"LeftDown(1,1)", "Middle(1,1)", "LeftUp(1,1)"}},
      {"held left, then the right button",
       {Left(1, 1), Right(2, 2)},
       {"LeftDown(1,1)", "RightDown(2,2)", "LeftUp(2,2)"}},
      {"held right, then none", {Right(3, 3), At(4, 4)}, {"RightDown(3,3)", "RightUp(4,4)", "Move(4,4)"}},
      {"held right, then left", {Right(3, 3), Left(3, 3)}, {"RightDown(3,3)", "LeftDown(3,3)", "RightUp(3,3)"}},
  };
  for (const Case& test : cases) {
    GuiApplication app;
    app.Init();
    app.SetPointerDevice(&pointer_);
    std::vector<std::string> log;
    LoggingListener listener(log);
    ASSERT_EQ(app.AddPointerListener(listener), 0);
    for (const PointerState& state : test.states) {
      pointer_.states.push_back(state);
      EXPECT_EQ(app.PollPointer(), 0);
    }
    EXPECT_EQ(log, test.events) << test.what;
  }
  // Nothing new from the pointer: no event.
  EXPECT_EQ(app_.PollPointer(), -1);
}

TEST_F(ApplicationTest, AWheelStepArrivesAsAnArrowKey) {
  LoggingKeys keys;
  ASSERT_EQ(app_.AddKeyListener(keys), 0);
  std::vector<std::string> log;
  LoggingListener listener(log);
  app_.AddPointerListener(listener);
  Feed({At(50, 60), {.x = 80, .y = 80, .wheelUp = true}, {.x = 80, .y = 80, .wheelDown = true}});
  EXPECT_EQ(keys.actions, (std::vector<KeyAction>{KeyAction::Up, KeyAction::Down}));
  EXPECT_EQ(log, std::vector<std::string>{"Move(50,60)"});
  EXPECT_EQ(app_.PointerX(), 50);
}

// A key-code protocol over a queue of records.
class QueuedKeyCodes {
 public:
  QueuedKeyCodes() {
    protocol_.ReadKey = &ReadKey;
    protocol_.owner = this;
  }
  KeyCodeProtocol& protocol() { return protocol_; }
  std::deque<KeyCodeData> keys;

 private:
  struct Protocol : KeyCodeProtocol {
    QueuedKeyCodes* owner;
  };
  static Status EFIAPI ReadKey(KeyCodeProtocol* self, KeyCodeData* key) {
    auto& queue = static_cast<Protocol*>(self)->owner->keys;
    if (queue.empty()) return EFI_NOT_READY;
    *key = queue.front();
    queue.pop_front();
    return EFI_SUCCESS;
  }
  Protocol protocol_{};
};

KeyCodeData KeyCode(ScanCode scan, char16_t character = 0, uint8_t toggle = 0) {
  return {.key = {scan, character}, .keyState = {0, toggle}};
}

TEST_F(ApplicationTest, WithTheKeyCodeProtocolOneKeyIsTakenATurnAndTheRestDropped) {
  QueuedKeyCodes codes;
  auto installed = InstalledProtocol::Install(codes.protocol(), gSystem->consoleInHandle);
  ASSERT_TRUE(installed);
  app_.Init();
  LoggingKeys keys;
  app_.AddKeyListener(keys);

  // A change of the shift keys alone is no key.
  codes.keys = {KeyCode(ScanCode::Null, 0, kKeyStateExposed)};
  EXPECT_EQ(app_.PollKeyboard(), -1);
  codes.keys = {KeyCode(ScanCode::Down), KeyCode(ScanCode::Up), KeyCode(ScanCode::Null, u'a')};
  EXPECT_EQ(app_.PollKeyboard(), 0);
  EXPECT_EQ(keys.actions, std::vector<KeyAction>{KeyAction::Down});
  EXPECT_TRUE(codes.keys.empty());
  EXPECT_EQ(app_.PollKeyboard(), -1);
}

TEST_F(ApplicationTest, WithoutItKeysComeFromTheConsoleAndStayQueued) {
  HostKeyboard& keyboard = HostConsoles::Of(firmware_).keyboard();
  LoggingKeys keys;
  app_.AddKeyListener(keys);
  keyboard.Press(ScanCode::PageDown);
  keyboard.Press(u'\r');
  EXPECT_EQ(app_.PollKeyboard(), 0);
  EXPECT_EQ(keyboard.waiting(), 1u);
  EXPECT_EQ(app_.PollKeyboard(), 0);
  EXPECT_EQ(keys.actions, (std::vector<KeyAction>{KeyAction::PageDown, KeyAction::Enter}));
  EXPECT_EQ(app_.PollKeyboard(), -1);
}

TEST_F(ApplicationTest, ThePointerResolutionsComeFromTheSimplePointerWhenThereIsOne) {
  EXPECT_EQ(app_.PointerResolutionX(), 0u);
  SimplePointerMode mode{.resolutionX = 0x1'0000'0008, .resolutionY = 16};
  SimplePointerProtocol pointer{.mode = &mode};
  auto installed = InstalledProtocol::Install(pointer);
  ASSERT_TRUE(installed);
  app_.Init();
  EXPECT_EQ(app_.PointerResolutionX(), 8u);
  EXPECT_EQ(app_.PointerResolutionY(), 16u);

  // A protocol without a mode is not read.
  pointer.mode = nullptr;
  app_.Init();
  EXPECT_EQ(app_.PointerResolutionX(), 0u);
}

class CountingTimer final : public PeriodicTimer {
 public:
  void OnTick() override {
    ++ticks;
    if (then) then();
  }
  int ticks = 0;
  std::function<void()> then;
};

TEST_F(ApplicationTest, MissedPeriodsAreCaughtUpInOneTurn) {
  CountingTimer timer;
  ASSERT_EQ(app_.AddPeriodicTimer(timer, 100), 0);
  TimersAfter(350);
  EXPECT_EQ(timer.ticks, 3);
  // The last call's time moved on by 300 ms, not 350: the next is due at 400.
  TimersAfter(49);
  EXPECT_EQ(timer.ticks, 3);
  TimersAfter(1);
  EXPECT_EQ(timer.ticks, 4);
}

TEST_F(ApplicationTest, AModalLoopInsideATickDoesNotWrapTheTimeOfLaterTimers) {
  CountingTimer dialog;
  CountingTimer later;
  app_.AddPeriodicTimer(dialog, 100);
  app_.AddPeriodicTimer(later, 100);
  // The first tick opens a dialog that runs for a second, serving the timers as its loop turns.
  dialog.then = [&] {
    dialog.then = nullptr;
    for (int turn = 0; turn < 10; ++turn) {
      TimersAfter(100);
    }
  };
  TimersAfter(100);
  EXPECT_EQ(later.ticks, 11);
  EXPECT_EQ(dialog.ticks, 11);
  TimersAfter(100);
  EXPECT_EQ(later.ticks, 12);
}

TEST_F(ApplicationTest, ListenerTablesGiveTheirFirstFreeSlotOrMinusOne) {
  CountingTimer timer;
  for (size_t i = 0; i < GuiApplication::kPeriodicTimerSlots; ++i)
    ASSERT_EQ(app_.AddPeriodicTimer(timer, 1), int32_t(i));
  EXPECT_EQ(app_.AddPeriodicTimer(timer, 1), -1);

  class Recorder final : public ModeListener {
   public:
    void OnModeEvent(ModeEvent event, uint32_t argument) override {
      heard.push_back({static_cast<uint32_t>(event), argument});
    }
    std::vector<std::pair<uint32_t, uint32_t>> heard;
  } recorder;
  for (size_t i = 0; i < GuiApplication::kModeListenerSlots; ++i) {
    ASSERT_EQ(app_.AddModeListener(recorder, i % 2 ? ModeEvent::Compose : ModeEvent::Paint, uint32_t(i)), int32_t(i));
  }
  EXPECT_EQ(app_.AddModeListener(recorder, ModeEvent::Paint, 0), -1);
  app_.FireModeEvent(ModeEvent::Compose);
  EXPECT_EQ(recorder.heard, (std::vector<std::pair<uint32_t, uint32_t>>{{2, 1}, {2, 3}, {2, 5}, {2, 7}, {2, 9}}));
}

class Turn final : public ModeListener, public DeferredPageShow {
 public:
  explicit Turn(GuiApplication& app) : app_(app) {}
  void OnModeEvent(ModeEvent event, uint32_t) override { log.push_back("mode " + std::to_string(uint32_t(event))); }
  void RunIfRequested() override {
    log.push_back("page");
    if (++turns == 2) app_.Quit();
  }
  std::vector<std::string> log;
  int turns = 0;

 private:
  GuiApplication& app_;
};

TEST_F(ApplicationTest, ATurnRunsTheRequestedPassesThenInputThenThePageAndTheCursor) {
  Turn turn(app_);
  for (ModeEvent event : {ModeEvent::AnimationFrame, ModeEvent::Compose, ModeEvent::Paint}) {
    app_.AddModeListener(turn, event, 0);
  }
  app_.SetDeferredPageShow(&turn);
  app_.RequestAnimationFrame();
  app_.RequestCompose();
  app_.RequestPaint();
  app_.RunMainLoop();
  EXPECT_EQ(turn.log, (std::vector<std::string>{"mode 1", "mode 2", "mode 3", "page", "page"}));
  EXPECT_EQ(pointer_.services, 2);
  EXPECT_FALSE(app_.PaintPending());
}

TEST_F(ApplicationTest, AModalLoopEndsWhenAskedAndRunsNoPageOrCursor) {
  Turn turn(app_);
  app_.SetDeferredPageShow(&turn);
  CountingTimer timer;
  timer.then = [&] {
    if (timer.ticks == 3) app_.QuitModal();
  };
  app_.AddPeriodicTimer(timer, 0);
  app_.RunModalLoop();
  EXPECT_EQ(timer.ticks, 3);
  EXPECT_TRUE(turn.log.empty());
  EXPECT_EQ(pointer_.services, 0);
}

TEST_F(ApplicationTest, AModalLoopInsideAnotherEndsOnlyItself) {
  CountingTimer timer;
  int innerEnded = 0;
  timer.then = [&] {
    const int tick = timer.ticks;
    if (tick == 2) {
      app_.RunModalLoop();
      ++innerEnded;
    }
    if (tick == 3 || tick == 6) app_.QuitModal();
  };
  app_.AddPeriodicTimer(timer, 0);
  app_.RunModalLoop();
  EXPECT_EQ(innerEnded, 1);
  // The outer loop went on after the inner one ended, until it was asked to end itself.
  EXPECT_EQ(timer.ticks, 6);
}

TEST_F(ApplicationTest, CancellingThePointerEndsEveryCaptureWithoutAClick) {
  CPointerDispatcher dispatcher(app_);
  dispatcher.PushHitTestRoot(root_.Get());
  std::vector<std::string> log;
  LoggingListener capture(log);
  Feed({Left(110, 110)});
  ASSERT_EQ(app_.AddPointerListener(capture), 1);
  dispatcher.SetPress(110, 110);

  app_.CancelPointer();
  EXPECT_EQ(log, std::vector<std::string>{"LeftUp(0,0)"});
  EXPECT_EQ(app_.PointerListenerAt(1), nullptr);
  EXPECT_EQ(dispatcher.Captured(), nullptr);
  EXPECT_EQ(log_, (std::vector<std::string>{"first:LeftDown(10,10)", "first:LeftUp(-100,-100)"}));
  EXPECT_EQ(dispatcher.PressX(), 110);
  // The capture's own release afterwards frees nobody else's slot.
  LoggingListener other(log);
  ASSERT_EQ(app_.AddPointerListener(other), 1);
  app_.RemovePointerListener(1, capture);
  EXPECT_EQ(app_.PointerListenerAt(1), &other);
}

}  // namespace
