// The view tree: ownership and weak references, geometry and its notifications, hit tests, focus search and the
// listener table.
#include <gtest/gtest.h>

#include "tests/host/gui/view/view_fixture.h"

namespace {

using view_fixture::CountingListener;
using view_fixture::PaintingControl;
using view_fixture::ViewTest;

// A layout that counts what reaches it and remembers the children it was told of.
class CountingLayout : public LayoutObject {
 public:
  // Counts the calls and moves nothing, so the numbers that the tests compare come from the views
  // alone.
  void Layout(CView&) override { ++layouts; }
  // Keeps a bare address without holding the child or looking for duplicates, so a child reported
  // twice shows up as two entries.
  void OnChildAdded(CView&, CView& child) override { children.push_back(&child); }
  void OnChildRemoved(CView&, CView& child) override {
    // The child still lives here: the layout can forget it.
    std::erase(children, &child);
    // Sampled inside the call, because the removal may drop the last reference: by the time a test
    // could look, the child may be gone.
    removedAlive = child.ReferenceCount() > 0;
  }
  int layouts = 0;
  std::vector<CView*> children;
  bool removedAlive = false;
};

// Gives these tests a suite name of their own; each test gets a fresh 160 by 120 root with the
// render manager started on it.
class ViewTreeTest : public ViewTest {};

TEST_F(ViewTreeTest, AChildIsHeldOnlyByItsParentAndTakesItsTextColour) {
  root_->SetTextColor(0xFF102030);
  CView& child = CView::Create(*root_);
  // The one reference is the parent's. `child` is a plain C++ reference and holds nothing, so it
  // dangles once the parent lets go.
  EXPECT_EQ(child.ReferenceCount(), 1);
  EXPECT_EQ(child.GetParent(), root_.Get());
  EXPECT_EQ(child.GetTextColor(), 0xFF102030u);
  EXPECT_EQ(child.GetBackColor(), 0u);
  // A root has no parent to take a colour from, so its text colour starts at 0.
  EXPECT_EQ(CView::CreateRoot()->GetTextColor(), 0u);
}

TEST_F(ViewTreeTest, DestroyingATreeDetachesEveryControlOnceAndClearsWeakReferences) {
  Ref<CView> page = CView::CreateRoot();
  CView& row = CView::Create(*page);
  CView& label = CView::Create(row);
  auto rowControl = MakeRef<PaintingControl>();
  auto labelControl = MakeRef<PaintingControl>();
  row.SetControl(rowControl);
  label.SetControl(labelControl);
  auto listener = MakeRef<CountingListener>();
  // The table of `label` now shares ownership of the listener, which the last check sees released
  // again.
  label.AddListener(listener, static_cast<ViewEventMask>(ViewEvent::LeftChanged));

  // What the pointer dispatcher and the focus manager keep.
  WeakRef<CView> hover = &label;
  WeakRef<CView> capture = &row;
  WeakRef<CView> focus = &label;
  // The page also remembers a view of its own subtree, so the teardown has to cope with a link
  // that points down the tree.
  page->SetRememberedFocus(&label);

  // `page` is the only owner of the root, so the row and the label go with it. From here on the
  // references `row` and `label` dangle; only the weak references, the controls and the listener
  // may be read.
  page.Reset();
  EXPECT_EQ(hover.Get(), nullptr);
  EXPECT_EQ(capture.Get(), nullptr);
  EXPECT_EQ(focus.Get(), nullptr);
  // `detached` goes up on each `Attach(nullptr)`, so 1 rules out both a control that was forgotten
  // and one that was told twice.
  EXPECT_EQ(rowControl->detached, 1);
  EXPECT_EQ(labelControl->detached, 1);
  EXPECT_EQ(rowControl->view, nullptr);
  // The controls and the listener outlive the views only through the test's own references.
  EXPECT_EQ(rowControl->ReferenceCount(), 1);
  EXPECT_EQ(listener->ReferenceCount(), 1);
}

TEST_F(ViewTreeTest, AWeakReferenceReadsNullWhileTheViewIsBeingTornDown) {
  // A control that looks at the view's weak references as the view lets go of it.
  struct Watcher : ViewController {
    // Taken when the control is attached, as a pointer dispatcher would hold it; it does not keep
    // the view alive.
    WeakRef<CView> seen;
    bool nullWhenDetached = false;
    void Attach(CView* view) override {
      if (view) {
        seen = view;
      } else {
        // This pins the order of the teardown: weak references are cleared first, and then the
        // control is told. In the other order a control could reach a half-destroyed view through
        // its own weak reference.
        nullWhenDetached = seen.Get() == nullptr;
      }
    }
  };
  auto watcher = MakeRef<Watcher>();
  Ref<CView> view = CView::CreateRoot();
  view->SetControl(watcher);
  view.Reset();
  EXPECT_TRUE(watcher->nullWhenDetached);
}

TEST_F(ViewTreeTest, RemovingAChildTellsTheLayoutWhileTheChildLives) {
  auto layout = MakeRef<CountingLayout>();
  CView& list = CView::Create(*root_);
  list.SetLayoutObject(layout);
  // Setting a layout object runs it once at once, without waiting for a child or a change of size.
  EXPECT_EQ(layout->layouts, 1);
  CView& item = CView::Create(list);
  // The creation itself does not report the child to the layout, this call does. If both did, the
  // layout would hold two entries and the size check below would fail.
  list.NotifyChildAdded(item);
  ASSERT_EQ(layout->children.size(), 1u);
  // The list holds the only reference to the item, so the item ends here and must not be used
  // below.
  list.RemoveChild(item);
  EXPECT_TRUE(layout->removedAlive);
  EXPECT_TRUE(layout->children.empty());
  EXPECT_TRUE(list.Children().empty());
}

TEST_F(ViewTreeTest, AddingAViewThatHasAParentMovesIt) {
  CView& first = CView::Create(*root_);
  CView& second = CView::Create(*root_);
  CView& moved = CView::Create(first);
  // The temporary `Ref` keeps the view alive while `first` gives up its reference, which was the
  // only one. It is gone after the statement, which leaves the one reference of `second`.
  second.AddChild(Ref<CView>(&moved));
  EXPECT_TRUE(first.Children().empty());
  ASSERT_EQ(second.Children().size(), 1u);
  EXPECT_EQ(moved.GetParent(), &second);
  EXPECT_EQ(moved.ReferenceCount(), 1);
}

TEST_F(ViewTreeTest, PositionsFollowTheReferenceAndTheChildOrigin) {
  CView& panel = Place(*root_, 10, 20, 100, 80);
  CView& content = Place(panel, 5, 6, 90, 70);
  // From here on the other children of the panel are placed from the content's corner, while the
  // content itself stays placed from the panel.
  panel.SetChildOrigin(&content);
  CView& row = CView::Create(panel);
  row.SetLeft(1);
  row.SetTop(2);
  EXPECT_EQ(row.GetPositionReference(), &content);
  // Panel 10, content 5 and row 1 add up to 16; downwards 20, 6 and 2 add up to 28.
  EXPECT_EQ(row.GetAbsoluteX(), 16);
  EXPECT_EQ(row.GetAbsoluteY(), 28);

  CView& own = CView::Create(*root_);
  // Set before the view joins the panel, so that it is placed from the panel's own corner and not
  // from the content's.
  own.SetIgnoreChildOrigin(true);
  panel.AddChild(Ref<CView>(&own));
  EXPECT_EQ(own.GetPositionReference(), &panel);

  panel.SetLeft(30);
  // Absolute positions follow an ancestor that moves: 30 + 5 for the content, and 30 + 0 for
  // `own`, whose left was never set.
  EXPECT_EQ(content.GetAbsoluteX(), 35);
  EXPECT_EQ(own.GetAbsoluteX(), 30);
  // The row moved along to 36, so seen from the content at 35 it is still at 1, its own left.
  EXPECT_EQ(content.GetRelativeX(row), row.GetAbsoluteX() - 35);
}

TEST_F(ViewTreeTest, MovingToTheSameLeftNotifiesButDoesNotRelayTheParentOut) {
  auto layout = MakeRef<CountingLayout>();
  CView& parent = Place(*root_, 0, 0, 50, 50);
  parent.SetLayoutObject(layout);
  CView& child = Place(parent, 4, 4, 10, 10);
  auto listener = MakeRef<CountingListener>();
  child.AddListener(listener, static_cast<ViewEventMask>(ViewEvent::LeftChanged));
  // Placing the child has already laid the parent out, so the checks compare with this count and
  // not with 0.
  const int layoutsBefore = layout->layouts;

  // The same value still fires the event, so a listener cannot take the event as proof that the
  // left changed.
  child.SetLeft(4);
  EXPECT_EQ(listener->events, 1);
  EXPECT_EQ(layout->layouts, layoutsBefore);

  child.SetLeft(5);
  EXPECT_EQ(listener->events, 2);
  EXPECT_EQ(layout->layouts, layoutsBefore + 1);
  // A child left out of the layout moves without relaying its parent out.
  child.SetLayoutExcluded(true);
  child.SetLeft(6);
  EXPECT_EQ(layout->layouts, layoutsBefore + 1);
}

TEST_F(ViewTreeTest, SettingTheWidthAlwaysRelaysTheParentOutAndDropsTheSurface) {
  auto layout = MakeRef<CountingLayout>();
  CView& parent = Place(*root_, 0, 0, 50, 50);
  parent.SetLayoutObject(layout);
  CView& child = Place(parent, 0, 0, 10, 10, 0xFF00FF00);
  // The surface comes into being only with a frame, and the back colour gives the child something
  // to paint.
  Frame();
  ASSERT_NE(child.GetSurface(), nullptr);
  const uint64_t bytes = CView::SurfaceBytes();
  const int layoutsBefore = layout->layouts;
  // The width is 10 already. Unlike `SetLeft`, this setter does not skip the layout for an equal
  // value.
  child.SetWidth(10);
  EXPECT_EQ(layout->layouts, layoutsBefore + 1);
  EXPECT_EQ(child.GetSurface(), nullptr);
  // The total falls by just the child's 100 pixels, so no other surface was dropped with it.
  EXPECT_EQ(CView::SurfaceBytes(), bytes - 10 * 10 * sizeof(Pixel));
}

TEST_F(ViewTreeTest, AnchorsPlaceAViewInItsParent) {
  CView& parent = Place(*root_, 0, 0, 100, 60);
  CView& child = Place(parent, 0, 0, 31, 20);
  child.SetHorizontalMargin(7);
  child.SetVerticalMargin(3);
  child.SetHorizontalAnchor(ViewAnchor::Centre);
  child.SetVerticalAnchor(ViewAnchor::Far);
  // Centred: (100 - 31) / 2 is 34.5, cut to 34, and the margin of 7 plays no part. Far: 60 - 20 -
  // 3 leaves a top of 37.
  EXPECT_EQ(child.GetLeft(), 34);
  EXPECT_EQ(child.GetTop(), 37);
  parent.SetWidth(200);  // a resize applies the children's anchors again
  // (200 - 31) / 2 is 84.5, cut to 84.
  EXPECT_EQ(child.GetLeft(), 84);
  child.SetHorizontalAnchor(ViewAnchor::Near);
  // Near puts the view at its margin, not back at the left of 0 it was placed with.
  EXPECT_EQ(child.GetLeft(), 7);

  // A root has no parent to be centred in.
  Ref<CView> alone = CView::CreateRoot();
  alone->SetLeft(9);
  alone->SetHorizontalAnchor(ViewAnchor::Centre);
  EXPECT_EQ(alone->GetLeft(), 9);
}

TEST_F(ViewTreeTest, FittingToChildrenAddsTheExtraWidthOnEveryCall) {
  CView& box = Place(*root_, 0, 0, 1, 1);
  Place(box, 0, 0, 40, 10);
  Place(box, 10, 15, 20, 20);
  CView& hidden = Place(box, 0, 0, 90, 90);
  hidden.SetVisible(false);
  box.SetAutoSize(true);
  box.SetExtraWidth1(3);
  box.SetExtraWidth2(2);
  box.FitToChildren();
  // The visible children reach 40 across (0 + 40 against 10 + 20), and the extra 3 and 2 make 45.
  // Downwards they reach 15 + 20 = 35, with nothing added. The hidden child of 90 by 90 does not
  // count.
  EXPECT_EQ(box.GetWidth(), 45);
  EXPECT_EQ(box.GetHeight(), 35);
  // The children reach 40, not the 45 it now is: it sets the width again.
  auto listener = MakeRef<CountingListener>();
  box.AddListener(listener, static_cast<ViewEventMask>(ViewEvent::WidthChanged));
  box.FitToChildren();
  EXPECT_EQ(listener->events, 1);
}

TEST_F(ViewTreeTest, KeepInsideClipMovesTheViewBackIntoItsClippingAncestor) {
  CView& clip = Place(*root_, 10, 10, 100, 50);
  clip.SetClipChildren(true);
  CView& view = Place(clip, 90, -5, 30, 20);
  view.KeepInsideClip();
  // The right edge at 90 + 30 = 120 passes the clip's 100, so the left becomes 100 - 30 = 70. The
  // top of -5 is raised to 0.
  EXPECT_EQ(view.GetLeft(), 70);
  EXPECT_EQ(view.GetTop(), 0);
  // With keep-inside-clip set, a change of size brings it back; a move alone does not.
  view.SetKeepInsideClip(true);
  view.SetTop(20);
  EXPECT_EQ(view.GetTop(), 20);
  view.SetHeight(45);
  // 20 + 45 = 65 passes the clip's height of 50, so the top moves up to 50 - 45 = 5.
  EXPECT_EQ(view.GetTop(), 5);
}

TEST_F(ViewTreeTest, EffectiveAlphaMultipliesTheAncestors) {
  CView& outer = CView::Create(*root_);
  CView& inner = CView::Create(outer);
  outer.SetAlpha(128);
  inner.SetAlpha(128);
  // 128 * 128 is 16384, which gives 64 whether it is scaled back by 255 or by 256.
  EXPECT_EQ(inner.GetEffectiveAlpha(), 64);
}

TEST_F(ViewTreeTest, HitTestsTakeTheTopmostAndHonourInteractiveAndClipping) {
  CView& panel = Place(*root_, 10, 10, 50, 50);
  CView& under = Place(panel, 0, 0, 50, 50);
  CView& over = Place(panel, 0, 0, 20, 20);
  under.SetPointerEnabled(true);
  // The point is (5, 5) in the panel, where both children lie. `over` was added later, so it is
  // drawn above `under` and answers first.
  EXPECT_EQ(root_->HitTest(15, 15, false), &over);
  // Interactive only: the topmost answer lacks pointer-enabled, the next child has it.
  EXPECT_EQ(root_->HitTest(15, 15, true), &under);
  under.SetPointerEnabled(false);
  // None of the children is interactive: the root answers itself as the point lies in it.
  EXPECT_EQ(root_->HitTest(15, 15, true), root_.Get());

  // Covers 50 to 90 on the screen while the panel ends at 60, so (70, 70) hits this child outside
  // its parent. That counts only as long as the panel does not clip.
  CView& sticking = Place(panel, 40, 40, 40, 40);
  EXPECT_EQ(root_->HitTest(70, 70, false), &sticking);
  panel.SetClipChildren(true);
  EXPECT_EQ(root_->HitTest(70, 70, false), root_.Get());
  sticking.SetVisible(false);
  EXPECT_EQ(root_->HitTest(45, 45, false), &under);
}

TEST_F(ViewTreeTest, PointerEventsWithoutAControlBubbleToTheParent) {
  auto control = MakeRef<PaintingControl>();
  CView& button = CView::Create(*root_);
  button.SetControl(control);
  CView& glyph = CView::Create(button);
  // The glyph has no control, so the press climbs to the button, whose control counts it.
  glyph.OnLeftDown({.x = 1, .y = 1});
  EXPECT_EQ(control->leftDowns, 1);
  // A key goes to the view's own control only.
  EXPECT_FALSE(glyph.OnKey(KeyAction::Enter));
  EXPECT_TRUE(button.OnKey(KeyAction::Enter));
}

TEST_F(ViewTreeTest, ListenersHearEveryCodeThatSharesABitWithTheirMask) {
  struct Case {
    ViewEvent event;
    ViewEventMask mask;
    bool heard;
  };
  // An event is heard when its code and the mask have a bit in common. `BroughtToFront` carries
  // bits 1 and 16, so the masks 1, 16 and 17 hear it and 2 does not. `Relaidout` carries 2 and 16,
  // so a listener for bit 16 hears both of them.
  const Case cases[] = {
      {ViewEvent::BroughtToFront, 1, true},  {ViewEvent::BroughtToFront, 16, true},
      {ViewEvent::BroughtToFront, 17, true}, {ViewEvent::BroughtToFront, 2, false},
      {ViewEvent::Relaidout, 2, true},       {ViewEvent::Relaidout, 16, true},
      {ViewEvent::Relaidout, 18, true},      {ViewEvent::Relaidout, 1, false},
      {ViewEvent::WidthChanged, 8, false},
  };
  for (const Case& test : cases) {
    // A new view for each case, so that listeners of earlier cases are not in its table.
    Ref<CView> view = CView::CreateRoot();
    auto listener = MakeRef<CountingListener>();
    view->AddListener(listener, test.mask);
    view->FireListeners(test.event);
    // Comparing with 1 also catches a listener told once per shared bit, as mask 17 could be told
    // twice.
    EXPECT_EQ(listener->events == 1, test.heard) << static_cast<int>(test.event) << " mask " << test.mask;
  }
}

TEST_F(ViewTreeTest, TheListenerTableGrowsAndReusesFreedEntries) {
  Ref<CView> view = CView::CreateRoot();
  std::vector<Ref<CountingListener>> listeners;
  for (int i = 0; i < 101; ++i) {
    listeners.push_back(MakeRef<CountingListener>());
    view->AddListener(listeners.back(), static_cast<ViewEventMask>(ViewEvent::TopChanged));
  }
  // Frees an entry in the middle of the table; the listener added next must be heard although the
  // table had a gap.
  view->RemoveListener(*listeners[3]);
  auto late = MakeRef<CountingListener>();
  view->AddListener(late, static_cast<ViewEventMask>(ViewEvent::TopChanged));
  view->SetTop(1);
  int heard = 0;
  for (const auto& listener : listeners) heard += listener->events;
  // 101 were added and one was removed before the event, so 100 heard it once each.
  EXPECT_EQ(heard, 100);
  EXPECT_EQ(late->events, 1);
  EXPECT_EQ(listeners[3]->ReferenceCount(), 1);  // the view let go of it
}

TEST_F(ViewTreeTest, FocusSearchGoesThroughTheRememberedFocusBeforeTheChildren) {
  // Gives a view a control, the focusable flag and the enabled flag. `before` and `list` get none
  // of these, so the search passes through them without stopping.
  const auto focusable = [](CView& view) {
    view.SetControl(MakeRef<PaintingControl>());
    view.SetFocusable(true);
    view.SetEnabled(true);
  };
  CView& before = CView::Create(*root_);
  CView& list = CView::Create(*root_);
  CView& first = CView::Create(list);
  CView& remembered = CView::Create(list);
  focusable(first);
  focusable(remembered);
  list.SetRememberedFocus(&remembered);
  // `first` comes earlier among the children, but the remembered focus of the list is tried before
  // them.
  EXPECT_EQ(CView::NextFocusable(&before), &remembered);
  EXPECT_EQ(CView::PreviousFocusable(&list), &remembered);
  list.SetRememberedFocus(nullptr);
  EXPECT_EQ(CView::NextFocusable(&before), &first);
  EXPECT_EQ(CView::PreviousFocusable(&list), &remembered);  // the last child first, backwards

  // A remembered focus that went away, or that no longer lies below, is not followed.
  list.SetRememberedFocus(&remembered);
  // The list held the only reference, so the view is destroyed, and the remembered focus then
  // reads null without being reset by hand.
  list.RemoveChild(remembered);
  EXPECT_EQ(list.GetRememberedFocus(), nullptr);
  // `before` is a sibling of the list and not below it, so the search ignores it and falls back to
  // the children.
  list.SetRememberedFocus(&before);
  EXPECT_EQ(CView::NextFocusable(&list), &first);

  list.SetVisible(false);
  // A hidden list hides its children from the search too, and nothing else here can take the
  // focus.
  EXPECT_EQ(CView::NextFocusable(&before), nullptr);
  EXPECT_EQ(CView::NextFocusable(nullptr), nullptr);
}

TEST_F(ViewTreeTest, TheFocusMarkMovesToTheEndOfTheRememberedChain) {
  struct MarkControl : ViewController {
    void Attach(CView*) override {}
    // Called when the mark comes as well as when it goes, which is why the last check expects 2
    // for one round.
    void OnFocusMark() override { ++marks; }
    int marks = 0;
  };
  CView& page = CView::Create(*root_);
  CView& group = CView::Create(page);
  CView& row = CView::Create(group);
  auto control = MakeRef<MarkControl>();
  row.SetControl(control);
  page.SetTracksFocus(true);
  page.SetRememberedFocus(&group);
  group.SetRememberedFocus(&row);
  // Follows the remembered focus from page to group to row and marks the view where the chain
  // ends.
  page.UpdateFocusMark();
  EXPECT_EQ(page.GetMarkedView(), &row);
  EXPECT_TRUE(row.GetFocusMark());
  // The chain now ends at the group, so the next update must take the mark from the row and give
  // it to the group.
  group.SetRememberedFocus(nullptr);
  page.UpdateFocusMark();
  EXPECT_FALSE(row.GetFocusMark());
  EXPECT_TRUE(group.GetFocusMark());
  EXPECT_EQ(control->marks, 2);
}

TEST_F(ViewTreeTest, NotificationsReachTheSubtreeAndTheNearestAncestor) {
  struct NoteControl : ViewController {
    void Attach(CView*) override {}
    void OnNotify5(uint32_t code) override { codes.push_back(code); }
    // Adds 1, so an answer from a control can be told from the 0 that a view without one returns.
    uint64_t OnNotify1(uint64_t argument) override { return argument + 1; }
    std::vector<uint32_t> codes;
  };
  auto top = MakeRef<NoteControl>();
  auto leaf = MakeRef<NoteControl>();
  CView& a = CView::Create(*root_);
  a.SetControl(top);
  CView& b = CView::Create(a);
  CView& c = CView::Create(b);
  c.SetControl(leaf);
  // Passes by the control of `c` itself and skips `b`, which has none, up to the control of `a`.
  c.NotifyAncestor(7);
  // The subtree includes its top, so `a` hears 9 as well as `c`.
  a.NotifySubtree(9);
  EXPECT_EQ(top->codes, (std::vector<uint32_t>{7, 9}));
  EXPECT_EQ(leaf->codes, (std::vector<uint32_t>{9}));
  EXPECT_EQ(c.ControlNotify1(41), 42u);
  // A query does not climb: the control of `a` would have answered 42.
  EXPECT_EQ(b.ControlNotify1(41), 0u);
}

TEST_F(ViewTreeTest, ChildrenKeepTheirDrawingOrderAndFindById) {
  CView& a = CView::Create(*root_);
  CView& b = CView::Create(*root_);
  CView& c = CView::Create(*root_);
  c.SetId(30);
  CView& deep = CView::Create(b);
  deep.SetId(77);
  // The order goes from a, b, c to b, c, a; sending `c` to the back then makes it c, b, a.
  a.BringToFront();
  EXPECT_EQ(root_->GetLastChild(), &a);
  EXPECT_EQ(b.GetNextSibling(), &c);
  c.SendToBack();
  EXPECT_EQ(root_->GetFirstChild(), &c);
  EXPECT_EQ(c.GetPreviousSibling(), nullptr);
  // The search goes below the direct children: this view is a child of `b`.
  EXPECT_EQ(root_->FindById(77), &deep);
  EXPECT_EQ(root_->FindById(5), nullptr);
}

}  // namespace
