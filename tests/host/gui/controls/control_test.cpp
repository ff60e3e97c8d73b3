/*
 * Checks how controls and views hang together: a view holds its control, a control's Create makes
 * a view under a given parent, and an event given to a view climbs through the ancestors until a
 * control takes it. Lifetimes follow the tree, so removing a view destroys its control, and weak
 * references are used to observe that. The root control is the exception: it outlives the views it
 * is attached to, and its teardown has to let go of them. The fixture provides the root view and
 * loads the fonts before each test.
 */
#include "gui/controls/control.h"

#include "gui/controls/root_control.h"
#include "gui/controls/shape_control.h"
#include "gui/controls/text_label.h"
#include "gui/kit/canvas.h"
#include "gui/view/render_manager.h"
#include "tests/host/gui/controls/controls_fixture.h"

namespace {

// A control that takes clicks and counts them.
class ClickTaker final : public CControl {
 public:
  // Does not pass the event on to the base class, so the click ends here.
  void OnClick(const PointerAt& event) override {
    ++clicks;
    last = event;
  }
  int clicks = 0;
  PointerAt last;
};

using ControlTest = ControlsFixture;

TEST_F(ControlTest, AttachingNullToAControlWithoutViewKeepsItAlive) {
  Ref<CPlainControl> control = MakeRef<CPlainControl>();
  control->Attach(nullptr);
  EXPECT_EQ(control->GetView(), nullptr);
  // The local Ref is the one holder. Attaching null must not give up a reference that no view ever
  // took.
  EXPECT_EQ(control->ReferenceCount(), 1);
}

TEST_F(ControlTest, KindsAreTagObjectsAndANullTagIsNoKind) {
  Ref<CPlainControl> plain = MakeRef<CPlainControl>();
  EXPECT_FALSE(plain->IsKindOf(nullptr));
  // Same name, different address: a kind is told by the identity of its tag, so this copy must not
  // match.
  const ControlClass sameName{kTextLabelClass.name};
  CTextLabel& label = CTextLabel::Create(*root_);
  EXPECT_TRUE(label.IsKindOf(&kTextLabelClass));
  EXPECT_FALSE(label.IsKindOf(&sameName));
  // Even when the control's own tag is null, asking for null must say no; comparing the two
  // pointers alone would say yes.
  label.SetClassTag(nullptr);
  EXPECT_FALSE(label.IsKindOf(nullptr));
}

TEST_F(ControlTest, AClickThatNoControlTakesReachesTheNearestAncestorThatDoes) {
  CView& taking = CView::Create(*root_);
  Ref<ClickTaker> taker = MakeRef<ClickTaker>();
  taking.SetControl(taker);
  CView& passing = CView::Create(taking);
  passing.SetControl(MakeRef<CPlainControl>());
  CTextLabel& label = CTextLabel::Create(passing);

  // The click enters at the innermost of three nested views and reaches the outermost one's
  // control. Its coordinates arrive unchanged, not converted for the ancestor.
  label.GetView()->OnClick({.x = 7, .y = 9});
  EXPECT_EQ(taker->clicks, 1);
  EXPECT_EQ(taker->last.x, 7);
  EXPECT_EQ(taker->last.y, 9);
  // Without a parent the event goes nowhere.
  Ref<CView> alone = CView::CreateRoot();
  alone->SetControl(MakeRef<CPlainControl>());
  alone->OnClick({});
  EXPECT_EQ(taker->clicks, 1);
}

TEST_F(ControlTest, AControlGoesWithItsView) {
  CTextLabel& label = CTextLabel::Create(*root_);
  WeakRef<CTextLabel> kept = &label;
  WeakRef<CView> view = label.GetView();
  // The label reference dangles after this line; only the weak references may still be asked.
  root_->RemoveChild(*label.GetView());
  EXPECT_EQ(view.Get(), nullptr);
  EXPECT_EQ(kept.Get(), nullptr);
}

TEST_F(ControlTest, TheShapeDrawsABarAsHighAsItsView) {
  CView& holder = CView::Create(*root_);
  CShapeControl& shape = CShapeControl::Create(holder);
  CView& view = *shape.GetView();
  view.SetWidth(40);
  view.SetHeight(4);
  view.SetTextColor(0xFFFF0000);
  // Ten rows for a view four high, so that a bar drawn past the view's height would show in row 5.
  auto bitmap = *Bitmap::Allocate(40, 10);
  auto canvas = *Canvas::Over(bitmap);
  shape.Draw(canvas);
  for (uint32_t y = 0; y < 4; ++y) EXPECT_EQ(bitmap.At(20, y), 0xFFFF0000) << y;
  EXPECT_EQ(bitmap.At(20, 5), 0u);
}

TEST_F(ControlTest, TheCursorIsAPictureViewThatTheRenderManagerMoves) {
  CControl& cursor = CursorControlInit(*root_);
  CView& view = *cursor.GetView();
  EXPECT_EQ(view.GetParent(), root_.Get());
  EXPECT_EQ(view.GetWidth(), kCursorSide);
  EXPECT_EQ(view.GetHeight(), kCursorSide);
  EXPECT_TRUE(view.GetShowImage());
  EXPECT_EQ(RenderManager::Get().CursorView(), &view);
}

TEST_F(ControlTest, TearingTheRootDownFreesTheViewTreeAndKeepsTheRootControl) {
  RootControl& root = RootControlGet();
  Ref<CView> rootView = CView::CreateRoot();
  CView& pageView = CView::Create(*rootView);
  // The page takes a reference to the root control, so the views and the control are tied together
  // when the teardown starts.
  pageView.SetControl(Ref<RootControl>(&root));
  root.SetRootView(rootView);
  root.SetTooltip(&CTextBox::Create(*rootView, 1));
  root.SetCursor(&CursorControlInit(*rootView));
  WeakRef<CView> page = &pageView;
  WeakRef<CView> tree = rootView;
  // Gives up the test's own reference; otherwise the tree would survive TearDown and the weak
  // references below would prove nothing.
  rootView.Reset();

  root.TearDown();
  EXPECT_EQ(page.Get(), nullptr);
  EXPECT_EQ(tree.Get(), nullptr);
  EXPECT_EQ(root.Tooltip(), nullptr);
  EXPECT_EQ(root.Cursor(), nullptr);
  EXPECT_EQ(root.GetView(), nullptr);
  EXPECT_EQ(&RootControlGet(), &root);
}

}  // namespace
