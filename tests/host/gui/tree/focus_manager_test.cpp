// The focus manager: registration order and the enabled flag, moving and finding the focus, the list operations, keys
// that bubble, and views that die while registered or focused.
#include "gui/tree/focus_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/host/gui/view/view_fixture.h"

namespace {

// A control that records focus changes and takes the keys it is told to.
class FocusControl : public ViewController {
 public:
  FocusControl(std::string name, std::string* log, bool takesKeys)
      : name_(std::move(name)), log_(log), takesKeys_(takesKeys) {}
  void Attach(CView*) override {}
  void OnFocus() override { *log_ += "+" + name_; }
  void OnBlur() override { *log_ += "-" + name_; }
  bool OnKey(KeyAction) override {
    *log_ += "k" + name_;
    return takesKeys_;
  }

 private:
  std::string name_;
  std::string* log_;
  bool takesKeys_;
};

class FocusManagerTest : public view_fixture::ViewTest {
 protected:
  CView& Add(CView& parent, const std::string& name, bool takesKeys = false) {
    CView& view = CView::Create(parent);
    view.SetControl(MakeRef<FocusControl>(name, &log_, takesKeys));
    return view;
  }
  // The registered views from the first to the newest, by the manager's own walk.
  std::vector<CView*> Order() {
    std::vector<CView*> order;
    for (CView* view = focus_.Find(FocusFind::First); view;) {
      order.push_back(view);
      focus_.SetFocus(*view);
      view = focus_.Find(FocusFind::NextEnabled);
    }
    return order;
  }

  std::string log_;
  CFocusManager focus_;
};

TEST_F(FocusManagerTest, RegisteringTwiceKeepsOneNodeWithTheSecondFlag) {
  CView& a = Add(*root_, "a");
  CView& b = Add(*root_, "b");
  focus_.Register(a, true);
  focus_.Register(b, true);
  focus_.Register(a, false);
  EXPECT_EQ(focus_.Count(), 2u);
  focus_.FocusFirst();
  EXPECT_EQ(focus_.FocusedView(), &b);
  EXPECT_EQ(log_, "+b");
}

TEST_F(FocusManagerTest, SetFocusBlursTheOldViewAndSkipsDisabledOnes) {
  CView& a = Add(*root_, "a");
  CView& b = Add(*root_, "b");
  CView& off = Add(*root_, "off");
  CView& stranger = Add(*root_, "x");
  focus_.Register(a, true);
  focus_.Register(b, true);
  focus_.Register(off, false);
  focus_.SetFocus(a);
  focus_.SetFocus(b);
  focus_.SetFocus(off);
  focus_.SetFocus(stranger);
  EXPECT_EQ(focus_.FocusedView(), &b);
  EXPECT_EQ(log_, "+a-a+b");
  focus_.Unset(a);
  focus_.Unset(b);
  EXPECT_EQ(focus_.FocusedView(), nullptr);
  EXPECT_EQ(log_, "+a-a+b-b");
}

TEST_F(FocusManagerTest, FindWalksFromTheFocusAndLeavesNothingAtTheEnds) {
  CView& off1 = Add(*root_, "1");
  CView& a = Add(*root_, "a");
  CView& b = Add(*root_, "b");
  CView& off2 = Add(*root_, "2");
  EXPECT_EQ(focus_.Find(FocusFind::First), nullptr);
  for (auto [view, enabled] : {std::pair{&off1, false}, {&a, true}, {&b, true}, {&off2, false}})
    focus_.Register(*view, enabled);
  EXPECT_EQ(focus_.Find(FocusFind::NextEnabled), nullptr) << "needs a focus";
  focus_.SetFocus(b);
  struct Case {
    FocusFind kind;
    CView* expected;
  };
  for (const Case& c : {Case{FocusFind::PreviousEnabled, &a},
                        {FocusFind::NextEnabled, nullptr},
                        {FocusFind::First, &off1},
                        {FocusFind::Newest, &off2},
                        {FocusFind::LastEnabled, &b},
                        {FocusFind::FirstEnabled, &a},
                        {FocusFind::Focused, &b},
                        {FocusFind{99}, nullptr}})
    EXPECT_EQ(focus_.Find(c.kind), c.expected) << static_cast<uint32_t>(c.kind);
}

TEST_F(FocusManagerTest, InsertReorderAndRemoveKeepTheListLinked) {
  CView& a = Add(*root_, "a");
  CView& b = Add(*root_, "b");
  CView& c = Add(*root_, "c");
  CView& d = Add(*root_, "d");
  CView& e = Add(*root_, "e");
  focus_.Register(a, true);
  focus_.Register(e, true);
  CView* inserted[] = {&b, &c, &d};
  focus_.InsertAfter(a, inserted);
  EXPECT_EQ(Order(), (std::vector<CView*>{&a, &b, &c, &d, &e}));

  CView* reordered[] = {&d, &b};
  focus_.Reorder(reordered);
  EXPECT_EQ(Order(), (std::vector<CView*>{&a, &d, &b, &c, &e}));
  CView* wholeList[] = {&e, &c, &b, &d, &a};
  focus_.Reorder(wholeList);
  EXPECT_EQ(Order(), (std::vector<CView*>{&e, &c, &b, &d, &a}));

  CView* removed[] = {&c, &b};
  focus_.RemoveAfter(e, removed);
  EXPECT_EQ(Order(), (std::vector<CView*>{&e, &d, &a}));
  // A last view that does not follow names no run.
  CView* backwards[] = {&e};
  focus_.RemoveAfter(a, backwards);
  EXPECT_EQ(Order(), (std::vector<CView*>{&e, &d, &a}));
}

TEST_F(FocusManagerTest, KeysGoToTheFocusOrItsRedirectThenBubble) {
  CView& panel = Add(*root_, "p", true);
  CView& a = Add(panel, "a");
  CView& b = Add(panel, "b", true);
  focus_.Register(a, true);
  focus_.Register(b, true);
  focus_.SetFocus(a);
  log_.clear();
  focus_.OnKey(KeyAction::Enter);
  EXPECT_EQ(log_, "kakp");
  a.SetKeyRedirect(true);
  log_.clear();
  focus_.OnKey(KeyAction::Enter);
  EXPECT_EQ(log_, "kb");
}

TEST_F(FocusManagerTest, WithoutFocusThePageViewTakesTheKeyAndAnUnhandledKeyIsDropped) {
  CView& page = Add(*root_, "page");
  RenderManager::Get().SetKeyFallbackView(&page);
  focus_.OnKey(KeyAction::Down);
  EXPECT_EQ(log_, "kpage");
  RenderManager::Get().SetKeyFallbackView(nullptr);
}

TEST_F(FocusManagerTest, ClearForgetsEverythingAndSkipsTheBlurWhenLeaving) {
  CView& a = Add(*root_, "a");
  focus_.Register(a, true);
  focus_.FocusFirst();
  focus_.Clear();
  focus_.Ensure();
  EXPECT_EQ(focus_.FocusedView(), nullptr);
  EXPECT_EQ(log_, "+a-a");

  static bool leaving = true;
  CFocusManager leavingFocus([] { return leaving; });
  leavingFocus.Register(a, true);
  leavingFocus.FocusFirst();
  leavingFocus.Clear();
  EXPECT_EQ(log_, "+a-a+a");
}

TEST_F(FocusManagerTest, AViewThatDiesLeavesNeitherANodeNorTheFocus) {
  CView& page = Add(*root_, "page");
  CView& a = Add(page, "a");
  CView& keep = Add(*root_, "k");
  focus_.Register(a, true);
  focus_.Register(keep, true);
  focus_.SetFocus(a);
  root_->RemoveChild(page);
  EXPECT_EQ(focus_.FocusedView(), nullptr);
  EXPECT_EQ(focus_.Count(), 1u);
  focus_.OnKey(KeyAction::Enter);
  focus_.Ensure();
  EXPECT_EQ(focus_.FocusedView(), &keep);
}

}  // namespace
