#include "gui/view/render_manager.h"

#include "gui/view/screen.h"

namespace {

// What lies under every view: the frame is cleared to it before an area is composed again.
constexpr Pixel kFrameBackground = kPixelOpaque;

// A view that frosts what lies behind it needs everything behind it freshly composed.
bool HasVisibleBackdropBlur(const CView& view) {
  if (!view.GetVisible()) return false;
  if (view.GetBackdropBlur()) return true;
  for (const Ref<CView>& child : view.Children()) {
    if (HasVisibleBackdropBlur(*child)) return true;
  }
  return false;
}

}  // namespace

RenderManager& RenderManager::Get() {
  static RenderManager manager;
  return manager;
}

Status RenderManager::Start(CView& root) {
  Stop();
  auto frame = TRY(Bitmap::Allocate(static_cast<uint32_t>(root.GetWidth()), static_cast<uint32_t>(root.GetHeight())));
  frame.Fill(kFrameBackground);
  auto canvas = TRY(Canvas::Over(frame));
  frame_ = std::move(frame);
  frameCanvas_ = std::move(canvas);
  root_ = &root;
  screenClip_ = root.GetBounds();
  return EFI_SUCCESS;
}

void RenderManager::Stop() {
  root_ = nullptr;
  cursor_ = nullptr;
  tooltip_ = nullptr;
  keyFallback_ = nullptr;
  frameCanvas_ = Canvas();
  frame_ = Bitmap();
  dirtyCount_ = 0;
  screenClip_ = {};
  paintPending_ = false;
  composePending_ = false;
  blitSuppressed_ = false;
}

void RenderManager::Invalidate(CView& view) {
  view.MarkForRepaint();
  if (paintPending_) return;
  paintPending_ = true;
  if (scheduler_) scheduler_->RequestPaint();
}

void RenderManager::AddDirtyRect(const CView& view) {
  if (!root_.Get()) return;
  RectF area = view.GetBounds();
  if (view.GetShadow()) area = area.Outset(static_cast<float>(view.GetShadowSize()));
  if (view.GetRotation() != 0) {
    const float pivotX = static_cast<float>(view.GetAbsoluteX() + view.GetPivotX());
    const float pivotY = static_cast<float>(view.GetAbsoluteY() + view.GetPivotY());
    area = area.Union(RotatedHull(area, view.GetRotation(), pivotX, pivotY).Outset(1));
  }
  AddDirtyArea(area);
}

void RenderManager::AddDirtyArea(const RectF& area) {
  if (!root_.Get() || !area.Intersects(screenClip_)) return;
  const RectF inside = area.Intersection(screenClip_);
  bool merged = false;
  for (size_t i = 0; i < dirtyCount_ && !merged; ++i) {
    if (!dirty_[i].Intersects(inside)) continue;
    dirty_[i] = dirty_[i].Union(inside).Intersection(screenClip_);
    // One pass: what the grown rectangle now touches joins it, and its entry is emptied.
    for (size_t j = i + 1; j < dirtyCount_; ++j) {
      if (!dirty_[j].Intersects(dirty_[i])) continue;
      dirty_[i] = dirty_[i].Union(dirty_[j]);
      dirty_[j] = {};
    }
    merged = true;
  }
  if (!merged) {
    if (dirtyCount_ == kMaximumDirtyRects) {
      dirty_[0] = screenClip_;
      dirtyCount_ = 1;
    } else {
      dirty_[dirtyCount_++] = inside;
    }
  }
  RequestCompose();
}

void RenderManager::RequestCompose() {
  if (composePending_) return;
  composePending_ = true;
  if (scheduler_) scheduler_->RequestCompose();
}

void RenderManager::OnModeEvent(ModeEvent event, uint32_t) {
  switch (event) {
    case ModeEvent::Paint: PaintPass(); break;
    case ModeEvent::Compose: ComposePass(); break;
    case ModeEvent::AnimationFrame: break;
  }
}

void RenderManager::PaintPass() {
  if (CView* root = root_.Get()) root->Paint();
  paintPending_ = false;
}

void RenderManager::ComposePass() {
  CView* root = root_.Get();
  if (root && dirtyCount_ > 0 && frameCanvas_.Bound()) {
    if (HasVisibleBackdropBlur(*root)) {
      dirty_[0] = screenClip_;
      dirtyCount_ = 1;
    }
    const std::span<RectF> dirty{dirty_.data(), dirtyCount_};
    // Areas are composed afresh: nothing of the last frame shows through where a view has gone or turned clear.
    for (const RectF& area : dirty) {
      if (!area.IsEmpty()) frameCanvas_.FillRect(area, kFrameBackground);
    }
    root->Composite(frameCanvas_, dirty, screenClip_, 0, 0);
    if (!blitSuppressed_) GuiScreen::Get().BlitRects(dirty, frame_);
  }
  dirtyCount_ = 0;
  composePending_ = false;
}
