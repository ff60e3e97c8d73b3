// The pointer dispatcher: hover, capture, clicks within the slop, the right button's capture, a release over nothing,
// the focus on click, and views that die while the dispatcher names them.
#include <gtest/gtest.h>

#include "tests/host/gui/app/app_fixture.h"

namespace {

using namespace app_fixture;

// Stands in for the focus manager: SetFocus and FocusedView are the two overrides that do
// anything, so a test can place the focus by hand through the field and read back what the
// dispatcher set.
class FocusStub final : public KeyListener {
 public:
  void OnKey(KeyAction) override {}
  void Register(CView&, bool) override {}
  void FocusFirst() override {}
  void Clear() override {}
  void SetFocus(CView& view) override { focused = &view; }
  void EnsureFocus() override {}
  CView* FocusedView() override { return focused.Get(); }
  // Weak, so the stub keeps no view alive: once a focused view is destroyed, FocusedView gives
  // null rather than a stale pointer.
  WeakRef<CView> focused;
};

class DispatcherTest : public AppTest {
 protected:
  // The raw pointer is taken before the move, which leaves the local unique_ptr empty. The stub
  // belongs to the dispatcher from then on, so focus_ is good only while dispatcher_ keeps it.
  DispatcherTest() {
    dispatcher_.PushHitTestRoot(root_.Get());
    auto focus = std::make_unique<FocusStub>();
    focus_ = focus.get();
    dispatcher_.AdoptFocusManager(std::move(focus));
  }
  // Matches a whole entry, coordinates included, anywhere in the log; it says nothing about order.
  // Tests that care about order compare the whole log.
  bool Logged(const std::string& entry) const { return std::find(log_.begin(), log_.end(), entry) != log_.end(); }

  CPointerDispatcher dispatcher_{app_};
  FocusStub* focus_;
};

TEST_F(DispatcherTest, ItTakesTheFirstSlotsOfBothTables) {
  EXPECT_EQ(dispatcher_.Index(), 0);
  EXPECT_EQ(dispatcher_.FocusIndex(), 0);
  EXPECT_EQ(app_.PointerListenerAt(0), &dispatcher_);
}

TEST_F(DispatcherTest, AReleaseWithinTwentyPixelsOfThePressClicks) {
  struct Case {
    int32_t dx;
    int32_t dy;
    bool moved;
    bool clicks;
  };
  // The limit holds for each axis by itself and includes 20: (20,20) clicks although it is about
  // 28 pixels away in a straight line, while 21 on one axis does not. The last case is released
  // one pixel off, well within the slop, but a move with the button held has already ruled the
  // click out.
  for (const Case test : {Case{0, 0, false, true}, Case{20, 20, false, true}, Case{-20, 5, false, true},
                          Case{21, 0, false, false}, Case{0, -21, false, false}, Case{1, 1, true, false}}) {
    log_.clear();
    Feed({Left(120, 110)});
    if (test.moved) Feed({Left(121, 110)});
    Feed({At(120 + test.dx, 110 + test.dy)});
    // Coordinates are local to the first view, whose corner is at (100,100). The press at
    // (120,110) is (20,10) there, so the case {-20,5}, released at (100,115), has to log
    // first:Click(0,15).
    EXPECT_EQ(Logged("first:Click(" + std::to_string(20 + test.dx) + "," + std::to_string(10 + test.dy) + ")"),
              test.clicks)
        << test.dx << "," << test.dy << (test.moved ? " moved" : "");
    // Capture and press end with the release, whether or not it made a click; otherwise the next
    // case would start with a press still open.
    EXPECT_EQ(dispatcher_.Captured(), nullptr);
    EXPECT_EQ(dispatcher_.PressX(), CPointerDispatcher::kNoPress);
  }
}

TEST_F(DispatcherTest, PressAndReleaseInPlaceGiveDownUpClickThenHover) {
  Feed({Left(150, 120), At(150, 120)});
  EXPECT_EQ(log_, (std::vector<std::string>{"first:LeftDown(50,20)", "first:LeftUp(50,20)", "first:Click(50,20)",
                                            "first:Hover(50,20)"}));
}

TEST_F(DispatcherTest, ACapturedDragGoesToThePressedViewAndTheHoverMovesOn) {
  // At (320,110) the pointer is over the second view, but the captured one still gets the event in
  // its own coordinates, 320 - 100 = 220. The report that releases the button also gives the
  // second view its first hover, at 320 - 300 = 20. No click follows, since the pointer moved
  // while pressed.
  Feed({At(110, 110), Left(110, 110), Left(320, 110), At(320, 110), At(330, 110)});
  EXPECT_EQ(log_, (std::vector<std::string>{"first:Hover(10,10)", "first:LeftDown(10,10)", "first:Leave(220,10)",
                                            "first:CapturedMove(220,10)", "first:LeftUp(220,10)", "second:Hover(20,10)",
                                            "second:Hover(30,10)"}));
  EXPECT_EQ(dispatcher_.Hover(), second_);
}

TEST_F(DispatcherTest, ARightClickLeavesNoCaptureBehind) {
  // The third report is what proves the point: with a capture left over from the right button, the
  // move to (310,110) would still go to the first view instead of hovering the second.
  Feed({Right(110, 110), At(110, 110), At(310, 110)});
  EXPECT_EQ(log_, (std::vector<std::string>{"first:RightDown(10,10)", "first:RightUp(10,10)", "first:Hover(10,10)",
                                            "first:Leave(210,10)", "second:Hover(10,10)"}));
  EXPECT_EQ(dispatcher_.Captured(), nullptr);
}

TEST_F(DispatcherTest, NothingUnderThePointerGetsNothing) {
  Feed({Left(2000, 2000), At(2000, 2000), Middle(-5, -5), Right(3000, 1), At(3000, 1)});
  EXPECT_TRUE(log_.empty());
  // Pressed on a view and released over nothing: the press ends, and the focused view hears nothing of it.
  focus_->focused = second_;
  // The first view had the capture, so it hears LeftUp even out there, at 2000 - 100 = 1900. There
  // is no ReleasedOver for the second view, and no hover, as no view lies under the pointer.
  Feed({Left(110, 110), At(2000, 2000)});
  EXPECT_EQ(log_, (std::vector<std::string>{"first:LeftDown(10,10)", "first:LeftUp(1900,1900)"}));
}

TEST_F(DispatcherTest, AClickTakesTheFocusAndTellsTheFocusedViewWhereItWasReleased) {
  focus_->focused = second_;
  // The focused view is told before the pressed one gets its LeftUp. The position it gets,
  // (12,11), is local to the view under the pointer; in the second view's own coordinates it would
  // be (-188,11).
  Feed({Left(110, 110), At(112, 111)});
  EXPECT_EQ(log_, (std::vector<std::string>{"first:LeftDown(10,10)", "second:ReleasedOver(12,11)",
                                            "first:LeftUp(12,11)", "first:Click(12,11)", "first:Hover(12,11)"}));
  EXPECT_EQ(focus_->FocusedView(), first_);
}

TEST_F(DispatcherTest, AClickOnAPartOfAFocusableViewFocusesThatView) {
  // A button's label lies over its face: the press lands on the label, the focus belongs to the button.
  first_->SetFocusable(true);
  // The cast is sound because AddChild hands back the very view made here. The label is not made
  // focusable, so the focus has to be found further up, at its parent.
  LoggingView& label = static_cast<LoggingView&>(first_->AddChild(MakeRef<LoggingView>(log_, "label")));
  label.SetWidth(50);
  label.SetHeight(20);
  label.SetPointerEnabled(true);
  focus_->focused = second_;
  Feed({Left(110, 110), At(110, 110)});
  EXPECT_TRUE(Logged("label:Click(10,10)"));
  EXPECT_EQ(focus_->FocusedView(), first_);
}

TEST_F(DispatcherTest, NoEventWhileDisabledOrWithoutARoot) {
  dispatcher_.SetDisabled(true);
  Feed({Left(110, 110), At(110, 110)});
  // Enabled again before the root is popped, so that the second click tests the missing root
  // alone.
  dispatcher_.SetDisabled(false);
  dispatcher_.PopHitTestRoot();
  Feed({Left(110, 110), At(110, 110)});
  EXPECT_TRUE(log_.empty());
}

TEST_F(DispatcherTest, APageThatDiesWhileItHasTheHoverAndTheCaptureIsNotTouched) {
  Feed({At(110, 110), Left(110, 110)});
  ASSERT_EQ(dispatcher_.Hover(), first_);
  ASSERT_EQ(dispatcher_.Captured(), first_);
  focus_->focused = first_;
  // This drops the last reference: first_ dangles from here on and must not be used again in this
  // test.
  root_->RemoveChild(*first_);
  EXPECT_EQ(dispatcher_.Hover(), nullptr);
  EXPECT_EQ(dispatcher_.Captured(), nullptr);
  EXPECT_EQ(focus_->FocusedView(), nullptr);
  log_.clear();
  // The button has been down since before the removal, but no view is captured any more. The held
  // move and the release over the empty place log nothing, and the second view is the next to hear
  // anything.
  Feed({Left(130, 110), At(130, 110), At(310, 110)});
  EXPECT_EQ(log_, std::vector<std::string>{"second:Hover(10,10)"});

  // The whole page goes, root included, while the second button is hovered and captured.
  Feed({Left(310, 110)});
  // The same root is pushed a second time, so after the pop below the remaining entry names a dead
  // view too, and HitTestRoot has to give null both times.
  dispatcher_.PushHitTestRoot(root_.Get());
  root_.Reset();
  Feed({Left(320, 110), At(320, 110)});
  EXPECT_EQ(dispatcher_.HitTestRoot(), nullptr);
  dispatcher_.PopHitTestRoot();
  EXPECT_EQ(dispatcher_.HitTestRoot(), nullptr);
}

TEST_F(DispatcherTest, AViewThatTakesItselfAwayOnReleaseStillHearsItsClick) {
  // The view leaves the tree in the middle of its own LeftUp. It has to stay alive until Click has
  // been delivered, although the tree no longer holds it.
  first_->onLeftUp = [&] { root_->RemoveChild(*first_); };
  Feed({Left(110, 110), At(110, 110)});
  EXPECT_EQ(log_, (std::vector<std::string>{"first:LeftDown(10,10)", "first:LeftUp(10,10)", "first:Click(10,10)"}));
  // The move after the release finds the page under the pointer, the button being gone.
  EXPECT_EQ(dispatcher_.Hover(), root_.Get());
}

// Built on AppTest rather than DispatcherTest, so no stub is adopted and the dispatcher's own
// focus manager answers the application's calls.
TEST_F(AppTest, TheDispatcherMakesTheFocusManagerThatTheApplicationTalksTo) {
  CPointerDispatcher dispatcher(app_);
  dispatcher.PushHitTestRoot(root_.Get());
  ASSERT_EQ(dispatcher.FocusIndex(), 0);
  app_.RegisterFocusView(*first_, true);
  app_.RegisterFocusView(*second_, true);
  app_.FocusFirst();
  EXPECT_EQ(dispatcher.FocusManager()->FocusedView(), first_);
  Feed({Left(310, 110), At(310, 110)});
  EXPECT_EQ(dispatcher.FocusManager()->FocusedView(), second_);
  app_.ClearFocus();
  EXPECT_EQ(dispatcher.FocusManager()->FocusedView(), nullptr);
  // With the focus cleared, EnsureFocus brings neither view back, although both were registered
  // earlier.
  app_.EnsureFocus();
  EXPECT_EQ(dispatcher.FocusManager()->FocusedView(), nullptr);
}

// A control that counts the blurs of its view.
class BlurCounter final : public ViewController {
 public:
  void Attach(CView*) override {}
  void OnBlur() override { ++blurs; }
  int blurs = 0;
};

// An exit action on the main loop's first turn: it asks the loop to end, and the page then goes.
class ExitTurn final : public DeferredPageShow {
 public:
  explicit ExitTurn(GuiApplication& app) : app_(app) {}
  // Quit comes first, so that ClearFocus runs when the loop has already been asked to end. The
  // other way round it would be an ordinary page change, which blurs.
  void RunIfRequested() override {
    app_.Quit();
    app_.ClearFocus();
  }

 private:
  GuiApplication& app_;
};

// One counter runs through three phases: a clear outside the loop blurs (1), a clear after Quit
// does not (still 1), and a clear once the loop has returned blurs again (2).
TEST_F(AppTest, TheFocusManagerThatTheDispatcherMakesBlursNothingWhileTheSetupIsLeaving) {
  CPointerDispatcher dispatcher(app_);
  Ref<BlurCounter> counter = MakeRef<BlurCounter>();
  first_->SetControl(counter);
  app_.RegisterFocusView(*first_, true);
  app_.FocusFirst();
  app_.ClearFocus();
  EXPECT_EQ(counter->blurs, 1) << "a page change blurs the focused view";

  app_.RegisterFocusView(*first_, true);
  app_.FocusFirst();
  ExitTurn exit(app_);
  app_.SetDeferredPageShow(&exit);
  app_.RunMainLoop();
  EXPECT_EQ(counter->blurs, 1) << "the last turn blurs nothing";
  // Only the blur is left out: the focus itself is still cleared on the last turn.
  EXPECT_EQ(dispatcher.FocusManager()->FocusedView(), nullptr);

  // The exit action is a local that dies before app_, so the application must not keep its
  // address. The views are then registered again, since the focus was cleared.
  app_.SetDeferredPageShow(nullptr);
  app_.RegisterFocusView(*first_, true);
  app_.FocusFirst();
  app_.ClearFocus();
  EXPECT_EQ(counter->blurs, 2) << "once the loop has ended, the next setup's pages blur again";
}

}  // namespace
