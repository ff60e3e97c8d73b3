// The render manager: the one owner of the frame. Views paint into their own surfaces; the render manager keeps the
// list of screen areas that changed since the last frame, composes only those areas of the view tree into the frame
// bitmap and copies only them to the screen. It runs its two passes when the application object fires the paint and
// compose mode events (gui/view/frame.h), so that a burst of changes between two turns of the main loop costs one
// paint and one compose pass.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "gui/kit/bitmap.h"
#include "gui/kit/canvas.h"
#include "gui/kit/rect.h"
#include "gui/kit/ref.h"
#include "gui/view/frame.h"
#include "gui/view/view.h"

class RenderManager : public ModeListener {
 public:
  // Beyond this many separate areas a frame is redrawn whole.
  static constexpr size_t kMaximumDirtyRects = 40;

  static RenderManager& Get();

  // Takes the root view that covers the screen and makes a frame of its size. The views themselves belong to the root
  // control; the render manager only names them.
  Status Start(CView& root);
  // Forgets the views and frees the frame; leaving setup stops it, before the pool goes.
  void Stop();

  void SetScheduler(FrameScheduler* scheduler) { scheduler_ = scheduler; }

  CView* RootView() const { return root_.Get(); }
  CView* CursorView() const { return cursor_.Get(); }
  void SetCursorView(CView* view) { cursor_ = view; }
  CView* TooltipView() const { return tooltip_.Get(); }
  void SetTooltipView(CView* view) { tooltip_ = view; }
  // The current page's view, which takes the keys while no view has the focus.
  CView* KeyFallbackView() const { return keyFallback_.Get(); }
  void SetKeyFallbackView(CView* view) { keyFallback_ = view; }

  // While set, frames are composed but not copied to the screen.
  bool BlitSuppressed() const { return blitSuppressed_; }
  void SetBlitSuppressed(bool on) { blitSuppressed_ = on; }

  // The view must paint again: it is marked, and a paint pass is asked for.
  void Invalidate(CView& view);
  // The view's screen area (with its shadow, and the hull of its turned picture) must be composed again.
  void AddDirtyRect(const CView& view);
  // An area of the screen must be composed again.
  void AddDirtyArea(const RectF& area);

  // Event 1 runs the paint pass, event 2 the compose pass.
  void OnModeEvent(ModeEvent event, uint32_t argument) override;
  void PaintPass();
  void ComposePass();

  std::span<const RectF> DirtyRects() const { return {dirty_.data(), dirtyCount_}; }
  const RectF& ScreenClip() const { return screenClip_; }
  Bitmap& Frame() { return frame_; }
  bool PaintPending() const { return paintPending_; }
  bool ComposePending() const { return composePending_; }

 private:
  void RequestCompose();

  FrameScheduler* scheduler_ = nullptr;
  bool blitSuppressed_ = false;
  bool composePending_ = false;
  bool paintPending_ = false;
  WeakRef<CView> root_;
  WeakRef<CView> cursor_;
  WeakRef<CView> tooltip_;
  WeakRef<CView> keyFallback_;
  Bitmap frame_;
  Canvas frameCanvas_;
  size_t dirtyCount_ = 0;
  std::array<RectF, kMaximumDirtyRects> dirty_{};
  RectF screenClip_;
};
