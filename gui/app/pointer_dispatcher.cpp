#include "gui/app/pointer_dispatcher.h"

#include <cstdlib>

#include "gui/app/focus_listener.h"

namespace {

// The event as `view` receives it: the point in its own coordinates.
PointerAt LocalTo(const CView& view, const PointerPoint& point, CView* over = nullptr) {
  return {point.x - view.GetAbsoluteX(), point.y - view.GetAbsoluteY(), over, point.flags};
}

// The view that a click on `view` gives the focus to: the nearest focusable one from it up, or the view itself.
CView* FocusTarget(CView& view) {
  for (CView* at = &view; at; at = at->GetParent()) {
    if (at->GetFocusable()) return at;
  }
  return &view;
}

}  // namespace

CPointerDispatcher& CPointerDispatcher::Get() {
  static CPointerDispatcher dispatcher(GuiAppGet());
  return dispatcher;
}

CPointerDispatcher::CPointerDispatcher(GuiApplication& app) : app_(app) {
  index_ = app.AddPointerListener(*this);
  app.SetDispatcher(this);
  // A setup that is leaving takes the focus from no view: a blur would still act on the page that goes.
  AdoptFocusManager(std::make_unique<FocusKeyListener>([&app] { return app.QuitRequested(); }));
}

CPointerDispatcher::~CPointerDispatcher() {
  app_.RemovePointerListener(index_, *this);
  app_.SetDispatcher(nullptr);
  if (focus_) app_.ForgetKeyListener(*focus_);
}

void CPointerDispatcher::AdoptFocusManager(std::unique_ptr<KeyListener> focus) {
  if (focus_) app_.ForgetKeyListener(*focus_);
  focus_ = std::move(focus);
  focusIndex_ = focus_ ? app_.AddKeyListener(*focus_) : -1;
}

void CPointerDispatcher::PushHitTestRoot(CView* root) {
  roots_.push_back(root_);
  root_ = root;
}

void CPointerDispatcher::PopHitTestRoot() {
  if (roots_.empty()) {
    root_ = nullptr;
    return;
  }
  root_ = roots_.back();
  roots_.pop_back();
}

Ref<CView> CPointerDispatcher::HitTest(const PointerPoint& point) const {
  CView* root = root_.Get();
  return Ref<CView>(root ? root->HitTest(point.x, point.y, true) : nullptr);
}

void CPointerDispatcher::OnMove(const PointerPoint& point) {
  if (!Active()) return;
  const Ref<CView> hit = HitTest(point);
  if (const Ref<CView> hover{hover_.Get()}; hover && hover != hit.Get()) {
    hover_ = nullptr;
    hover->OnLeave(LocalTo(*hover, point, hit.Get()));
  }
  if (const Ref<CView> captured{captured_.Get()}) {
    captured->OnCapturedMove(LocalTo(*captured, point, hit.Get()));
  } else if (hit) {
    hover_ = hit.Get();
    hit->OnHover(LocalTo(*hit, point));
  }
  ClearPress();
}

void CPointerDispatcher::OnLeftDown(const PointerPoint& point) {
  if (!Active()) return;
  const Ref<CView> hit = HitTest(point);
  if (!hit) return;
  captured_ = hit.Get();
  capturedByRight_ = false;
  hit->OnLeftDown(LocalTo(*hit, point));
  SetPress(point.x, point.y);
}

void CPointerDispatcher::OnLeftUp(const PointerPoint& point) {
  if (!Active()) return;
  const Ref<CView> hit = HitTest(point);
  if (const Ref<CView> captured{captured_.Get()}) {
    const Ref<CView> focused{focus_ ? focus_->FocusedView() : nullptr};
    captured_ = nullptr;
    // Released over nothing, the focused view has nothing to be told.
    if (focused && focused != captured.Get() && hit) focused->OnReleasedOver(LocalTo(*hit, point, hit.Get()));
    captured->OnLeftUp(LocalTo(*captured, point, hit.Get()));
    const bool nearPress = pressX_ != kNoPress && pressY_ != kNoPress && std::abs(point.x - pressX_) <= kClickSlop &&
                           std::abs(point.y - pressY_) <= kClickSlop;
    if (nearPress) {
      // The press may have landed on a part of a widget (a button's label): the focus goes to the widget itself.
      CView* target = FocusTarget(*captured);
      if (focused && target != focused.Get()) focus_->SetFocus(*target);
      captured->OnClick(LocalTo(*captured, point));
    }
  }
  ClearPress();
}

void CPointerDispatcher::OnRightDown(const PointerPoint& point) {
  if (!Active()) return;
  const Ref<CView> hit = HitTest(point);
  if (!hit) return;
  captured_ = hit.Get();
  capturedByRight_ = true;
  hit->OnRightDown(LocalTo(*hit, point));
}

void CPointerDispatcher::OnRightUp(const PointerPoint& point) {
  if (!Active()) return;
  // The right press's capture ends with its release, so that later moves hover again.
  if (capturedByRight_) captured_ = nullptr;
  capturedByRight_ = false;
  if (const Ref<CView> hit = HitTest(point)) hit->OnRightUp(LocalTo(*hit, point));
}

void CPointerDispatcher::OnMiddle(const PointerPoint& point) {
  if (!Active()) return;
  if (const Ref<CView> hit = HitTest(point)) hit->OnMiddleButton(LocalTo(*hit, point));
}
