#include "gui/view/view.h"

#include <algorithm>

#include "gui/kit/blur.h"
#include "gui/kit/picture.h"
#include "gui/view/render_manager.h"
#include "gui/view/surface.h"
#include "gui/view/view_images.h"

namespace {

constexpr uint32_t kOpaqueAlpha = 255;
// The listener table grows by this many entries at a time.
constexpr size_t kListenerTableStep = 100;

RenderManager& Renderer() { return RenderManager::Get(); }

// The pixel edges at or beyond a coordinate, without the maths library (it is called inside the library guard only).
float PixelDown(float value) {
  const auto whole = static_cast<float>(static_cast<int32_t>(value));
  return whole > value ? whole - 1 : whole;
}
float PixelUp(float value) {
  const auto whole = static_cast<float>(static_cast<int32_t>(value));
  return whole < value ? whole + 1 : whole;
}

}  // namespace

// ---- Construction and destruction.

CView::CView() = default;

Ref<CView> CView::CreateRoot() { return MakeRef<CView>(); }

CView& CView::Create(CView& parent) {
  Ref<CView> view = MakeRef<CView>();
  view->textColor_ = parent.GetTextColor();
  return parent.AddChild(std::move(view));
}

CView::~CView() {
  // Whoever looks for this view from now on (the hover, the focus) finds nothing.
  ForgetWeakReferences();
  layout_.Reset();
  // The children go quietly: their area was made dirty when this view left its parent.
  std::vector<Ref<CView>> children = std::move(children_);
  for (Ref<CView>& child : children) {
    child->parent_ = nullptr;
    child->positionReference_ = nullptr;
  }
  children.clear();
  surface_.reset();
  subtreeImage_ = Bitmap();
  if (Ref<ViewController> control = std::move(control_)) control->Attach(nullptr);
  listeners_.clear();
  listenerCount_ = 0;
}

// ---- Position.

uint8_t CView::GetEffectiveAlpha() const {
  uint32_t alpha = alpha_;
  for (const CView* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
    alpha = alpha * ancestor->alpha_ / kOpaqueAlpha;
  }
  return static_cast<uint8_t>(alpha);
}

RectF CView::GetBounds() const {
  return {static_cast<float>(absoluteX_), static_cast<float>(absoluteY_), static_cast<float>(absoluteX_ + width_),
          static_cast<float>(absoluteY_ + height_)};
}

bool CView::ContainsPoint(int32_t x, int32_t y) const {
  return absoluteX_ <= x && x < absoluteX_ + width_ && absoluteY_ <= y && y < absoluteY_ + height_;
}

bool CView::IsOnScreen() const {
  const CView* root = Renderer().RootView();
  return root && GetBounds().Intersects(root->GetBounds());
}

void CView::UpdateAbsolutePosition() {
  const CView* reference = positionReference_.Get();
  absoluteX_ = reference ? reference->absoluteX_ + left_ : left_;
  absoluteY_ = reference ? reference->absoluteY_ + top_ : top_;
}

void CView::UpdateDescendantPositions() {
  for (size_t i = 0; i < children_.size(); ++i) {
    CView& child = *children_[i];
    child.UpdateAbsolutePosition();
    child.UpdateDescendantPositions();
    child.RepaintIfBack();
  }
}

void CView::RepaintIfBack() {
  // A view that lost its surface beside the screen and has come back asks for the paint that makes a new one.
  if (needsRepaint_ && !IsOffScreen()) Renderer().Invalidate(*this);
}

void CView::SetLeft(int32_t left) { MoveTo(left, top_, Axes::Horizontal); }

void CView::SetTop(int32_t top) { MoveTo(left_, top, Axes::Vertical); }

void CView::SetPosition(int32_t left, int32_t top) { MoveTo(left, top, Axes::Both); }

void CView::MoveTo(int32_t left, int32_t top, Axes axes) {
  const bool changed = left != left_ || top != top_;
  AddDirtyArea();
  left_ = left;
  top_ = top;
  UpdateAbsolutePosition();
  AddDirtyArea();
  UpdateDescendantPositions();
  RepaintIfBack();
  InvalidateAncestorImages(parent_);
  if (axes != Axes::Vertical) {
    FireListeners(ViewEvent::LeftChanged);
    if (control_) control_->OnLeftChanged();
  }
  if (axes != Axes::Horizontal) {
    FireListeners(ViewEvent::TopChanged);
    if (control_) control_->OnTopChanged();
  }
  if (changed && parent_) parent_->ChildGeometryChanged(!layoutExcluded_);
}

void CView::SetWidth(int32_t width) { Resize(width_, width, ViewEvent::WidthChanged, &ViewController::OnWidthChanged); }

void CView::SetHeight(int32_t height) {
  Resize(height_, height, ViewEvent::HeightChanged, &ViewController::OnHeightChanged);
}

void CView::Resize(int32_t& field, int32_t value, ViewEvent event, void (ViewController::*notify)()) {
  const bool changed = value != field;
  AddDirtyArea();
  field = value;
  if (layout_) layout_->Layout(*this);
  if (parent_) parent_->Relayout();
  // A surface has the old size: the next paint makes one of the new.
  surface_.reset();
  ApplyAnchors();
  Renderer().Invalidate(*this);
  FireListeners(event);
  if (control_) (control_.Get()->*notify)();
  if (changed && parent_) parent_->ChildGeometryChanged(!layoutExcluded_);
  if (keepInsideClip_) KeepInsideClip();
}

void CView::ApplyAnchors() {
  const bool placedInParent = parent_ != nullptr;
  switch (horizontalAnchor_) {
    case ViewAnchor::Near: SetLeft(horizontalMargin_); break;
    case ViewAnchor::Centre:
      if (placedInParent) SetLeft((parent_->width_ - width_) / 2);
      break;
    case ViewAnchor::Far:
      if (placedInParent) SetLeft(parent_->width_ - horizontalMargin_ - width_);
      break;
    default: break;
  }
  switch (verticalAnchor_) {
    case ViewAnchor::Near: SetTop(verticalMargin_); break;
    case ViewAnchor::Centre:
      if (placedInParent) SetTop((parent_->height_ - height_) / 2);
      break;
    case ViewAnchor::Far:
      if (placedInParent) SetTop(parent_->height_ - verticalMargin_ - height_);
      break;
    default: break;
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->ApplyAnchors();
}

void CView::SetPositionReference(CView* view) {
  positionReference_ = view;
  Invalidate();
  SetLeft(left_);
  SetTop(top_);
}

// ---- The tree.

void CView::SetParent(CView* parent) {
  CView* reference = positionReference_.Get();
  const bool ownReference =
      reference != nullptr && reference != parent_ && (parent_ == nullptr || reference != parent_->childOrigin_.Get());
  parent_ = parent;
  CView* origin = parent ? parent->childOrigin_.Get() : nullptr;
  SetPositionReference(origin && !ownReference && !ignoreChildOrigin_ ? origin : parent);
}

void CView::SetControl(Ref<ViewController> control) {
  Ref<ViewController> previous = std::exchange(control_, control);
  if (previous && previous != control) previous->Attach(nullptr);
  if (control) control->Attach(this);
}

CView& CView::AddChild(Ref<CView> view) {
  CView& child = *view;
  // A view lies in one list only.
  if (child.parent_) child.parent_->RemoveChild(child);
  children_.push_back(std::move(view));
  child.SetParent(this);
  return child;
}

void CView::NotifyChildAdded(CView& view) {
  if (layout_) layout_->OnChildAdded(*this, view);
}

size_t CView::IndexOfChild(const CView& child) const {
  for (size_t i = 0; i < children_.size(); ++i) {
    if (children_[i] == &child) return i;
  }
  return children_.size();
}

namespace {

// Every visible part of the subtree, where it last lay on the screen.
RectF SubtreeArea(const CView& view) {
  if (!view.GetVisible()) return {};
  RectF area = view.GetBounds();
  if (view.GetShadow()) area = area.Outset(static_cast<float>(view.GetShadowSize()));
  for (const Ref<CView>& child : view.Children()) area = area.Union(SubtreeArea(*child));
  return area;
}

}  // namespace

void CView::RemoveChild(CView& view) {
  const size_t index = IndexOfChild(view);
  if (index == children_.size()) return;
  // Whatever of the subtree was on the screen is composed again without it.
  Renderer().AddDirtyArea(SubtreeArea(view));
  Ref<CView> child = std::move(children_[index]);
  children_.erase(children_.begin() + static_cast<ptrdiff_t>(index));
  child->SetParent(nullptr);
  // The layout hears of it while the child still lives, so that it can forget the child.
  if (layout_) layout_->OnChildRemoved(*this, *child);
  child.Reset();
}

void CView::RaiseChild(CView& view) {
  const size_t index = IndexOfChild(view);
  if (index + 1 >= children_.size()) return;
  std::rotate(children_.begin() + static_cast<ptrdiff_t>(index), children_.begin() + static_cast<ptrdiff_t>(index) + 1,
              children_.end());
}

void CView::LowerChild(CView& view) {
  const size_t index = IndexOfChild(view);
  if (index == 0 || index >= children_.size()) return;
  std::rotate(children_.begin(), children_.begin() + static_cast<ptrdiff_t>(index),
              children_.begin() + static_cast<ptrdiff_t>(index) + 1);
}

void CView::BringToFront() {
  if (!parent_) return;
  parent_->RaiseChild(*this);
  // What now lies on top must reach the screen.
  Renderer().AddDirtyArea(SubtreeArea(*this));
  FireListeners(ViewEvent::BroughtToFront);
}

void CView::SendToBack() {
  if (!parent_) return;
  parent_->LowerChild(*this);
  Renderer().AddDirtyArea(SubtreeArea(*this));
}

CView* CView::GetFirstChild() const { return children_.empty() ? nullptr : children_.front().Get(); }

CView* CView::GetLastChild() const { return children_.empty() ? nullptr : children_.back().Get(); }

CView* CView::GetNextSibling() const {
  if (!parent_) return nullptr;
  const size_t index = parent_->IndexOfChild(*this);
  return index + 1 < parent_->children_.size() ? parent_->children_[index + 1].Get() : nullptr;
}

CView* CView::GetPreviousSibling() const {
  if (!parent_) return nullptr;
  const size_t index = parent_->IndexOfChild(*this);
  return index > 0 && index < parent_->children_.size() ? parent_->children_[index - 1].Get() : nullptr;
}

CView* CView::FindById(uint32_t id) {
  if (id_ == id) return this;
  for (const Ref<CView>& child : children_) {
    if (CView* found = child->FindById(id)) return found;
  }
  return nullptr;
}

CView* CView::GetClippingAncestor() const {
  for (CView* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
    if (ancestor->clipChildren_) return ancestor;
  }
  return Renderer().RootView();
}

// ---- Repainting.

void CView::AddDirtyArea() { Renderer().AddDirtyRect(*this); }

void CView::Invalidate() {
  needsRepaint_ = true;
  Renderer().Invalidate(*this);
}

void CView::InvalidateArea(const RectF& area) {
  if (area.IsEmpty()) return;
  // Whole pixels: the surface is cleared and composed by them.
  const RectF pixels{PixelDown(area.left), PixelDown(area.top), PixelUp(area.right), PixelUp(area.bottom)};
  const bool wholePending = needsRepaint_ && !damage_;
  if (wholePending) return;
  const RectF damage = needsRepaint_ ? damage_->Union(pixels) : pixels;
  Renderer().Invalidate(*this);
  damage_ = damage;
}

void CView::MarkForRepaint() {
  FireListeners(ViewEvent::MarkedForRepaint);
  needsRepaint_ = true;
  damage_.reset();
}

void CView::InvalidateAncestorImages(CView* view) {
  for (; view; view = view->parent_) {
    if (view->cacheSubtree_) view->subtreeImageValid_ = false;
  }
}

// ---- Listeners.

void CView::AddListener(Ref<ViewListener> listener, ViewEventMask mask) {
  if (!listener) return;
  auto free = std::ranges::find_if(listeners_, [](const ListenerEntry& entry) { return !entry.listener; });
  if (free == listeners_.end()) {
    const size_t used = listeners_.size();
    listeners_.resize(used + kListenerTableStep);
    free = listeners_.begin() + static_cast<ptrdiff_t>(used);
  }
  *free = {std::move(listener), mask};
  ++listenerCount_;
}

void CView::RemoveListener(ViewListener& listener) {
  auto entry = std::ranges::find_if(listeners_, [&](const ListenerEntry& it) { return it.listener == &listener; });
  if (entry == listeners_.end()) return;
  // Released after the entry is free, in case the listener's end reaches back into this view.
  Ref<ViewListener> leaving = std::move(entry->listener);
  entry->mask = 0;
  --listenerCount_;
}

void CView::FireListeners(ViewEvent event) {
  const auto code = static_cast<ViewEventMask>(event);
  size_t seen = 0;
  for (size_t i = 0; i < listeners_.size() && seen < listenerCount_; ++i) {
    if (!listeners_[i].listener) continue;
    ++seen;
    if ((listeners_[i].mask & code) == 0) continue;
    Ref<ViewListener> listener = listeners_[i].listener;
    listener->OnViewEvent();
  }
}

// ---- Layout.

void CView::FitToChildren() {
  if (!autoSize_ && !autoWidth_ && !autoHeight_) return;
  int32_t right = 0;
  int32_t bottom = 0;
  for (const Ref<CView>& child : children_) {
    if (!child->visible_) continue;
    right = std::max(right, child->left_ + child->width_);
    bottom = std::max(bottom, child->top_ + child->height_);
  }
  if (right != width_ && (autoSize_ || autoWidth_)) SetWidth(right + extraWidth1_ + extraWidth2_);
  if (bottom != height_ && (autoSize_ || autoHeight_)) SetHeight(bottom);
}

void CView::ChildGeometryChanged(bool relayout) {
  FitToChildren();
  if (relayout) Relayout();
}

void CView::Relayout() {
  if (layout_) layout_->Layout(*this);
  FireListeners(ViewEvent::Relaidout);
}

void CView::SetLayoutObject(Ref<LayoutObject> layout) {
  if (!layout) return;
  layout_ = std::move(layout);
  layout_->Layout(*this);
}

void CView::KeepInsideClip() {
  const CView* container = GetClippingAncestor();
  if (!container) return;
  const RectF view = GetBounds();
  const RectF inside = container->GetBounds();
  if (!view.IsEmpty() && !inside.IsEmpty() && inside.Contains(view)) return;
  float dx = 0;
  if (view.left < inside.left) {
    dx = inside.left - view.left;
  } else if (view.right > inside.right) {
    dx = inside.right - view.right;
  }
  float dy = 0;
  if (view.top < inside.top) {
    dy = inside.top - view.top;
  } else if (view.bottom > inside.bottom) {
    dy = inside.bottom - view.bottom;
  }
  SetLeft(left_ + static_cast<int32_t>(dx));
  SetTop(top_ + static_cast<int32_t>(dy));
}

// ---- Input.

CView* CView::HitTest(int32_t x, int32_t y, bool interactiveOnly) {
  if (!visible_) return nullptr;
  if (clipChildren_ && !ContainsPoint(x, y)) return nullptr;
  for (size_t i = children_.size(); i-- > 0;) {
    CView* hit = children_[i]->HitTest(x, y, interactiveOnly);
    if (hit && (!interactiveOnly || hit->pointerEnabled_)) return hit;
  }
  return ContainsPoint(x, y) ? this : nullptr;
}

bool CView::OnKey(KeyAction key) { return control_ ? control_->OnKey(key) : false; }

void CView::OnFocus() {
  if (control_) control_->OnFocus();
}

void CView::OnBlur() {
  if (control_) control_->OnBlur();
}

void CView::Forward(void (ViewController::*handler)(const PointerAt&), const PointerAt& event) {
  if (control_) (control_.Get()->*handler)(event);
}

void CView::Bubble(void (ViewController::*handler)(const PointerAt&), void (CView::*up)(const PointerAt&),
                   const PointerAt& event) {
  if (control_) {
    (control_.Get()->*handler)(event);
  } else if (parent_) {
    (parent_->*up)(event);
  }
}

void CView::OnPointerMove(const PointerAt& event) { Forward(&ViewController::OnPointerMove, event); }

void CView::OnLeftDown(const PointerAt& event) { Bubble(&ViewController::OnLeftDown, &CView::OnLeftDown, event); }

void CView::OnLeftUp(const PointerAt& event) { Bubble(&ViewController::OnLeftUp, &CView::OnLeftUp, event); }

void CView::OnClick(const PointerAt& event) { Forward(&ViewController::OnClick, event); }

void CView::OnReleasedOver(const PointerAt& event) {
  Bubble(&ViewController::OnReleasedOver, &CView::OnReleasedOver, event);
}

void CView::OnMiddleButton(const PointerAt& event) { Forward(&ViewController::OnMiddleButton, event); }

void CView::OnCapturedMove(const PointerAt& event) { Forward(&ViewController::OnCapturedMove, event); }

void CView::OnHover(const PointerAt& event) { Bubble(&ViewController::OnHover, &CView::OnHover, event); }

void CView::OnLeave(const PointerAt& event) { Bubble(&ViewController::OnLeave, &CView::OnLeave, event); }

void CView::OnTimer(uint32_t argument) {
  if (control_) control_->OnTimer(argument);
}

// ---- Notifications.

uint64_t CView::ControlNotify1(uint64_t argument) { return control_ ? control_->OnNotify1(argument) : 0; }

void CView::ControlNotify2(uint64_t argument) {
  if (control_) control_->OnNotify2(argument);
}

uint64_t CView::ControlNotify3(uint64_t argument) { return control_ ? control_->OnNotify3(argument) : 0; }

void CView::ControlNotify4(uint64_t argument) {
  if (control_) control_->OnNotify4(argument);
}

void CView::NotifyControl(uint32_t code) {
  if (control_) control_->OnNotify5(code);
}

void CView::NotifySubtree(uint32_t code) {
  NotifyControl(code);
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->NotifySubtree(code);
}

void CView::NotifyAncestor(uint32_t code) {
  for (CView* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
    if (ancestor->control_) {
      ancestor->NotifyControl(code);
      return;
    }
  }
}

// ---- Focus.

namespace {

bool IsFocusCandidate(const CView& view) {
  return view.GetControl() && view.GetFocusable() && view.GetVisible() && view.GetEnabled();
}

// A remembered focus counts only while it still lies below the view that remembers it.
CView* RememberedBelow(const CView& view) {
  CView* remembered = view.GetRememberedFocus();
  for (const CView* up = remembered ? remembered->GetParent() : nullptr; up; up = up->GetParent()) {
    if (up == &view) return remembered;
  }
  return nullptr;
}

// `start` and the siblings after it (before it when `backwards`), in that order.
template <typename Visit>
CView* WalkSiblings(CView* start, bool backwards, Visit visit) {
  if (!start) return nullptr;
  const CView* parent = start->GetParent();
  if (!parent) return visit(*start);
  const auto& siblings = parent->Children();
  size_t index = 0;
  while (index < siblings.size() && siblings[index] != start) ++index;
  while (index < siblings.size()) {
    if (CView* found = visit(*siblings[index])) return found;
    if (backwards && index == 0) break;
    index = backwards ? index - 1 : index + 1;
  }
  return nullptr;
}

}  // namespace

CView* CView::NextFocusable(CView* start) {
  return WalkSiblings(start, false, [](CView& view) -> CView* {
    if (!view.visible_) return nullptr;
    if (IsFocusCandidate(view)) return &view;
    if (CView* found = NextFocusable(RememberedBelow(view))) return found;
    return NextFocusable(view.GetFirstChild());
  });
}

CView* CView::PreviousFocusable(CView* start) {
  return WalkSiblings(start, true, [](CView& view) -> CView* {
    if (!view.visible_) return nullptr;
    if (IsFocusCandidate(view)) return &view;
    if (CView* found = PreviousFocusable(RememberedBelow(view))) return found;
    return PreviousFocusable(view.GetLastChild());
  });
}

void CView::UpdateFocusMark() {
  if (!tracksFocus_) return;
  if (CView* marked = markedView_.Get()) {
    marked->SetFocusMark(false);
    if (marked->control_) marked->control_->OnFocusMark();
  }
  markedView_ = nullptr;
  CView* end = RememberedBelow(*this);
  if (!end) return;
  while (CView* next = RememberedBelow(*end)) end = next;
  markedView_ = end;
  end->SetFocusMark(true);
  if (end->control_) end->control_->OnFocusMark();
}

// ---- Pictures.

void CView::ShowPicture(Ref<Picture> picture) {
  image_ = std::move(picture);
  imageWidth_ = image_ ? image_->Width() : 0;
  imageHeight_ = image_ ? image_->Height() : 0;
  Invalidate();
}

void CView::SetImageByName(StringView name) {
  ViewImageSource* images = GetViewImageSource();
  ShowPicture(images ? images->ImageGetByName(name) : nullptr);
}

void CView::SetImageById(const Guid& file, uint32_t id) {
  ViewImageSource* images = GetViewImageSource();
  ShowPicture(images ? images->ImageGetById(file, id) : nullptr);
}

void CView::SetImageFromMemory(std::span<const uint8_t> data, const Guid& key) {
  ViewImageSource* images = GetViewImageSource();
  ShowPicture(images ? images->ImageGetFromMemory(data, width_, height_, key) : nullptr);
}

// ---- Properties that repaint.

void CView::SetRotation(int32_t degrees) {
  AddDirtyArea();
  rotation_ = degrees;
  AddDirtyArea();
  InvalidateAncestorImages(this);
}

void CView::SetPivotX(int32_t x) {
  AddDirtyArea();
  pivotX_ = x;
  AddDirtyArea();
}

void CView::SetPivotY(int32_t y) {
  AddDirtyArea();
  pivotY_ = y;
  AddDirtyArea();
}

void CView::SetAlpha(uint8_t alpha) {
  alpha_ = alpha;
  AddDirtyArea();
}

void CView::SetBackColor(uint32_t argb) {
  backColor_ = argb;
  drawsContent_ = true;
  Invalidate();
}

void CView::SetTextColor(uint32_t argb) {
  textColor_ = argb;
  drawsContent_ = true;
  Invalidate();
}

void CView::SetCacheSubtree(bool on) {
  cacheSubtree_ = on;
  subtreeImageValid_ = false;
  AddDirtyArea();
}

void CView::SetClipChildren(bool on) {
  clipChildren_ = on;
  Invalidate();
}

void CView::SetDrawingFlag(bool& flag, bool on) {
  flag = on;
  drawsContent_ = drawsContent_ || on;
  Invalidate();
}

void CView::SetFrameShadow(bool on) { SetDrawingFlag(frameShadow_, on); }

void CView::SetFrameFill(bool on) { SetDrawingFlag(frameFill_, on); }

void CView::SetFrameStroke(bool on) { SetDrawingFlag(frameStroke_, on); }

void CView::SetShowImage(bool on) { SetDrawingFlag(showImage_, on); }

void CView::SetHorizontalAnchor(ViewAnchor anchor) {
  horizontalAnchor_ = anchor;
  ApplyAnchors();
  Invalidate();
}

void CView::SetVerticalAnchor(ViewAnchor anchor) {
  verticalAnchor_ = anchor;
  ApplyAnchors();
  Invalidate();
}

void CView::SetVisible(bool on) {
  // Hidden or shown, the area is composed again, so that nothing of the view stays behind on the screen.
  const RectF before = SubtreeArea(*this);
  visible_ = on;
  Renderer().AddDirtyArea(before.Union(SubtreeArea(*this)));
  Invalidate();
  if (layout_) layout_->Layout(*this);
  if (parent_) parent_->Relayout();
}

void CView::SetShadow(bool on) {
  AddDirtyArea();
  shadow_ = on;
  AddDirtyArea();
  InvalidateAncestorImages(parent_);
}

void CView::SetShadowSize(int32_t size) {
  AddDirtyArea();
  shadowSize_ = size;
  AddDirtyArea();
  InvalidateAncestorImages(parent_);
}

void CView::SetScale(float scale) {
  scale_ = scale;
  Invalidate();
}
