/*
 * Runs a page's focus navigation, periodic tick and slide or fade. Notifications from below enter
 * at OnNotify, which deals with pass-through, focus gains and content changes itself and leaves
 * the rest to Navigate, where a rule looked up by mode picks the move. Keys come in separately
 * through OnKey, which searches for a focusable view and otherwise reports to the event sink. A
 * slide runs from PageContainerSlideIn through the progress calls to OnTargetFinished, and the
 * shared idle flag is clear in between.
 */
#include "widgets/containers/page_container.h"

#include "gui/app/application.h"
#include "widgets/base/widget_attributes.h"
#include "widgets/containers/container_classes.h"
#include "widgets/containers/container_codes.h"
#include "widgets/containers/container_focus.h"

namespace {

// One flag serves all pages and is not a count: the last call to SetSlideIdle decides.
bool slideIdle = true;

constexpr uint8_t kOpaque = 255;

// What an arrow or Tab notification does in a navigation mode.
enum class Move { Previous, Next, Drop, PassOn, NextWrapping };
// What a move does that runs off the end of the children.
enum class OffEnd { Wrap, PassOn, Drop };

// Left and Right have no column, because Navigate moves the focus for them whatever the rule says.
struct NavigationRule {
  Move up;
  Move down;
  Move tab;
  OffEnd offEnd;
  bool wrapsAtTop;  // a top-level page wraps whatever `offEnd` says
  bool marks;       // focus gained below moves the focus mark
};

// LeftRightTab and values of 8 and above have no case of their own and take the default row.
// PassEverything never gets this far, since OnNotify returns before looking up a rule.
NavigationRule RuleOf(uint32_t mode) {
  switch (static_cast<PageNavigation>(mode)) {
    case PageNavigation::Wrap: return {Move::Previous, Move::Next, Move::PassOn, OffEnd::Wrap, true, true};
    case PageNavigation::PassAtEnd: return {Move::Previous, Move::Next, Move::PassOn, OffEnd::PassOn, true, true};
    case PageNavigation::DownPasses: return {Move::Drop, Move::PassOn, Move::PassOn, OffEnd::Wrap, true, true};
    case PageNavigation::UpPasses: return {Move::PassOn, Move::Drop, Move::PassOn, OffEnd::Wrap, true, true};
    case PageNavigation::UpDownPass: return {Move::PassOn, Move::PassOn, Move::PassOn, OffEnd::Wrap, true, true};
    case PageNavigation::LeftRightOnly: return {Move::Drop, Move::Drop, Move::PassOn, OffEnd::Drop, true, true};
    default: return {Move::Drop, Move::Drop, Move::NextWrapping, OffEnd::PassOn, false, false};
  }
}

}  // namespace

bool SlideIdle() { return slideIdle; }
void SetSlideIdle(bool idle) { slideIdle = idle; }

CPageContainer::CPageContainer(CView& parent) : CWidgetBase(parent) {
  SetClassTag(&kPageContainerClass);
  slide_.record().durationMs = kSlideDurationMs;
}

CPageContainer::~CPageContainer() {
  // The timer manager holds a reference to pageTimer_, a member of this page, so the timer has to
  // stop before the page goes.
  StopTimer();
  // A page that goes in mid-slide must not leave the value refresh waiting for ever.
  if (Sliding()) SetSlideIdle(true);
}

void CPageContainer::ApplyAttributes(const NodeAttr& first) {
  WidgetApplyAttributes(&first);
  for (const NodeAttr* attr = &first; attr; attr = attr->next.get()) {
    switch (attr->id) {
      case PageAttrNavigation:
        // A value that AttrByte cannot read leaves the current mode in place.
        if (const auto mode = AttrByte(*attr)) navigation_ = *mode;
        break;
      case PageAttrTimerTicks:
        if (const auto ticks = AttrByte(*attr)) StartTimer(*ticks);
        break;
      case PageAttrClipChildren:
        InnerView().SetClipChildren(true);
        if (CView* view = GetView()) view->SetClipChildren(true);
        break;
      default: break;
    }
  }
}

void CPageContainer::StartTimer(int32_t periodTicks) {
  // Applying the attributes again replaces the timer; the old one must not tick on unowned.
  StopTimer();
  timer_ = TimerManagerGet().AddCallback(pageTimer_, periodTicks);
}

void CPageContainer::StopTimer() {
  if (timer_ == kNoTimer) return;
  TimerManagerGet().Stop(timer_);
  // Clearing the handle makes a second stop do nothing, which StartTimer and the destructor rely
  // on.
  timer_ = kNoTimer;
}

void CPageContainer::ReportTick() {
  if (CanReport(false)) Report(WidgetEventCode::Tick);
}

void CPageContainer::OnTimer(uint32_t) { ReportTick(); }

bool CPageContainer::ReportKey(KeyAction) {
  if (!CanReport(false)) return false;
  Report(WidgetEventCode::Key, KeyTyped{GetLastKeyChar(), GetLastKeyScan(), GetKeyRecord().keyState.keyShiftState});
  return true;
}

// Null comes back as false, so OnKey can chain a second search with || that runs only when the
// first finds nothing.
bool CPageContainer::FocusFound(CView* view) {
  if (!view) return false;
  GuiAppGet().SetFocus(*view);
  return true;
}

bool CPageContainer::FocusLastAndOfferEnd() {
  CView* last = FindFocusable(FocusFind::LastEnabled);
  if (!FocusFound(last)) return false;
  // End is offered from the innermost ancestor outwards until a control takes it. The result is
  // true either way, because the focus has already been set.
  for (CView* ancestor = last->GetParent(); ancestor; ancestor = ancestor->GetParent()) {
    if (ancestor->GetControl() && ancestor->GetControl()->OnKey(KeyAction::End)) break;
  }
  return true;
}

bool CPageContainer::OnKey(KeyAction action) {
  bool focused = false;
  switch (action) {
    case KeyAction::Left:
    case KeyAction::Up:
      focused = FocusFound(FindFocusable(FocusFind::PreviousEnabled)) || FocusFound(FindFocusable(FocusFind::Newest));
      break;
    case KeyAction::Right:
    case KeyAction::Down:
    case KeyAction::Tab:
      focused = FocusFound(FindFocusable(FocusFind::NextEnabled)) || FocusFound(FindFocusable(FocusFind::First));
      break;
    // Home counts as handled whatever FocusFirst finds, so it is not reported to the sink.
    case KeyAction::Home: GuiAppGet().FocusFirst(); return true;
    case KeyAction::End: focused = FocusLastAndOfferEnd(); break;
    default: break;
  }
  return focused || ReportKey(action);
}

void CPageContainer::Navigate(WidgetNotifyCode code) {
  CView* view = GetView();
  const NavigationRule rule = RuleOf(navigation_);
  Move move = Move::Drop;
  switch (code) {
    case WidgetNotifyCode::KeyLeft: move = Move::Previous; break;
    case WidgetNotifyCode::KeyRight: move = Move::Next; break;
    case WidgetNotifyCode::KeyUp: move = rule.up; break;
    case WidgetNotifyCode::KeyDown: move = rule.down; break;
    case WidgetNotifyCode::KeyTab: move = rule.tab; break;
    default: return;
  }
  const auto passOn = [&] { view->NotifyAncestor(static_cast<uint32_t>(code)); };
  // In PassAtEnd, Down on the last child of a nested page walks without wrapping, gets OffTheEnd
  // and passes the notification on. On a top-level page the same key has offEnd turned into Wrap,
  // and the focus goes round instead.
  const OffEnd offEnd = rule.wrapsAtTop && IsTopLevelPage(*view) ? OffEnd::Wrap : rule.offEnd;
  const bool wrap = offEnd == OffEnd::Wrap;
  FocusWalk walk = FocusWalk::Focused;
  switch (move) {
    case Move::Previous: walk = ContainerFocusPrevious(*view, *view, wrap); break;
    case Move::Next: walk = ContainerFocusNext(*view, *view, wrap); break;
    // This move wraps regardless of offEnd: in the default row Tab goes round, while Left and
    // Right pass on at the ends.
    case Move::NextWrapping: ContainerFocusNext(*view, *view, true); return;
    case Move::PassOn: passOn(); return;
    case Move::Drop: return;
  }
  if (walk == FocusWalk::OffTheEnd && offEnd == OffEnd::PassOn) passOn();
}

void CPageContainer::OnNotify(WidgetNotifyCode code) {
  CView* view = GetView();
  if (!view || !view->GetParent()) return;
  const auto raw = static_cast<uint32_t>(code);
  // This test comes before the focus handling, so in this mode a focus gain is passed up without
  // being remembered here.
  if (navigation_ == static_cast<uint32_t>(PageNavigation::PassEverything)) {
    view->NotifyAncestor(raw);
    return;
  }
  if (code == WidgetNotifyCode::FocusIn) {
    ContainerRememberFocus(*view, RuleOf(navigation_).marks);
    return;
  }
  if (raw == kContentChanged) {
    view->Invalidate();
    view->NotifyAncestor(raw);
    return;
  }
  Navigate(code);
}

void CPageContainer::PageContainerSlideIn() {
  CView* view = GetView();
  if (!view) return;
  if (Sliding()) AnimationManagerGet().Stop(slide_.record());
  homeX_ = view->GetLeft();
  homeY_ = view->GetTop();
  // The first slide records where the page stands; later ones return to that record, because a
  // page caught in mid-slide is not at its home. With home 0 and width 800, a restart at left 200
  // still runs from 800 to 0.
  if (rememberedHomeX_ == kNoHome) {
    rememberedHomeX_ = homeX_;
  } else {
    homeX_ = rememberedHomeX_;
  }
  if (rememberedHomeY_ == kNoHome) {
    rememberedHomeY_ = homeY_;
  } else {
    homeY_ = rememberedHomeY_;
  }
  slideStartX_ = homeX_ + view->GetWidth();
  slideStartY_ = homeY_;
  slideEndX_ = homeX_;
  slideEndY_ = homeY_;
  // A fade needs the page showing from its first frame; OnTargetFinished hides it again.
  if (fadeOut_) view->SetVisible(true);
  slide_.Start();
  SetSlideIdle(false);
}

void CPageContainer::FinishSlide() {
  if (Sliding()) AnimationManagerGet().Stop(slide_.record());
  // Calling the finishing step directly settles position, visibility and the idle flag before this
  // returns.
  OnTargetFinished(kSlideAnimation);
}

void CPageContainer::OnTargetProgress(int32_t argument, double value) {
  if (argument != kSlideAnimation) {
    CWidgetBase::OnTargetProgress(argument, value);
    return;
  }
  CView* view = GetView();
  if (!view) return;
  if (fadeOut_) {
    // At value 0.25 the alpha is 0.75 * 255 = 191.25, cut to 191.
    view->SetAlpha(static_cast<uint8_t>((1.0 - value) * kOpaque));
    return;
  }
  // The sum is worked out in double and cut to whole pixels only at the end: from 800 to 0, value
  // 0.5 gives 400.
  view->SetLeft(static_cast<int32_t>(slideStartX_ + (slideEndX_ - slideStartX_) * value));
  view->SetTop(static_cast<int32_t>(slideStartY_ + (slideEndY_ - slideStartY_) * value));
}

void CPageContainer::OnTargetFinished(int32_t argument) {
  if (argument != kSlideAnimation) {
    CWidgetBase::OnTargetFinished(argument);
    return;
  }
  if (CView* view = GetView()) {
    if (fadeOut_) {
      // Full alpha is restored so that the page is opaque when it is next shown. Clearing fadeOut_
      // makes the fade a one-time request: the next run slides in unless the flag is set again.
      view->SetAlpha(kOpaque);
      view->SetVisible(false);
      fadeOut_ = false;
    } else {
      // Setting the stored home outright makes the end position exact, whatever the last progress
      // value was.
      view->SetPosition(homeX_, homeY_);
    }
  }
  // This stands outside the view check so that the flag is released even when the view has gone.
  SetSlideIdle(true);
}
