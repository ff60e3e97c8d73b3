// The two passes of a frame as a view takes part in them: painting its own content into its surface, and composing
// its surface (or its cached subtree) into the frame inside the dirty rectangles.
#include "gui/kit/blur.h"
#include "gui/kit/picture.h"
#include "gui/view/render_manager.h"
#include "gui/view/surface.h"
#include "gui/view/view.h"

namespace {

constexpr Pixel kTransparent = 0;
constexpr uint8_t kOpaqueAlpha = 255;

RectF ToRectF(const RectI& rect) {
  return {static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.x + rect.width),
          static_cast<float>(rect.y + rect.height)};
}

RectI SourceIn(const RectF& area, int32_t originX, int32_t originY) {
  return {static_cast<int32_t>(area.left - originX), static_cast<int32_t>(area.top - originY),
          static_cast<int32_t>(area.Width()), static_cast<int32_t>(area.Height())};
}

}  // namespace

uint64_t CView::SurfaceBytes() { return OffscreenSurface::TotalBytes(); }

bool CView::IsOffScreen() {
  if (!visible_) {
    DropSurface();
    return true;
  }
  const CView* root = RenderManager::Get().RootView();
  if (!root) return false;
  const bool beside = (absoluteX_ < 0 && absoluteX_ + width_ < 0) || absoluteX_ > root->width_ ||
                      (absoluteY_ < 0 && absoluteY_ + height_ < 0) || absoluteY_ > root->height_;
  if (beside) DropSurface();
  return beside;
}

void CView::DropSurface() {
  if (surface_) {
    needsRepaint_ = true;
    damage_.reset();
    surface_.reset();
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->DropSurface();
}

std::span<Pixel> CView::GetPixels() {
  drawsContent_ = true;
  if (!surface_) {
    auto surface = OffscreenSurface::Create(width_, height_);
    if (!surface) return {};
    surface_ = std::move(*surface);
  }
  return surface_->GetBitmap().Pixels();
}

void CView::Paint() {
  if (IsOffScreen()) return;
  if (needsRepaint_ && drawsContent_) PaintContent();
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->Paint();
}

std::optional<RectI> CView::DamagedPart() const {
  if (!damage_ || !surface_) return std::nullopt;
  const RectF part = damage_->Intersection({0, 0, static_cast<float>(width_), static_cast<float>(height_)});
  return RectI{static_cast<int32_t>(part.left), static_cast<int32_t>(part.top), static_cast<int32_t>(part.Width()),
               static_cast<int32_t>(part.Height())};
}

void CView::PaintContent() {
  const std::optional<RectI> part = DamagedPart();
  damage_.reset();
  if (width_ <= 0 || height_ <= 0 || (part && part->IsEmpty())) {
    // Nothing to paint, and nothing on the screen to change.
    needsRepaint_ = false;
    return;
  }
  if (!surface_) {
    auto surface = OffscreenSurface::Create(width_, height_);
    // Without memory the view stays marked and tries again on a later paint pass.
    if (!surface) return;
    surface_ = std::move(*surface);
  }
  // Marked opaque by the view, or filled with an opaque colour before anything else is drawn.
  surface_->SetOpaque(opaqueSurface_ || PixelAlpha(backColor_) == kOpaqueAlpha);
  Canvas& canvas = surface_->GetCanvas();
  if (!keepSurfaceContent_) part ? canvas.EraseRect(*part, kTransparent) : canvas.Erase(kTransparent);
  canvas.Save();
  // A part is drawn as the whole would be, and only its pixels change.
  if (part) canvas.ClipRect(ToRectF(*part));
  if (scale_ != 1.0f) canvas.Scale(scale_, scale_);
  if (backColor_ != 0) canvas.FillPaint(backColor_);
  if (showImage_ && image_) {
    const Bitmap& picture = image_->GetBitmap();
    canvas.DrawBitmapRect(picture, {0, 0, image_->Width(), image_->Height()},
                          {0, 0, static_cast<float>(width_), static_cast<float>(height_)});
  }
  if (control_) {
    // The control may let go of the view while it draws; the surface stays for the rest of this paint.
    Ref<ViewController> control = control_;
    control->Draw(canvas);
  }
  canvas.Restore();
  // A turned view's part is not where it lies on the screen, nor is a shadow inside the view: both compose whole.
  if (part && rotation_ == 0 && !shadow_) {
    RenderManager::Get().AddDirtyArea(
        ToRectF(*part).Offset(static_cast<float>(absoluteX_), static_cast<float>(absoluteY_)));
  } else {
    AddDirtyArea();
  }
  needsRepaint_ = false;
  InvalidateAncestorImages(this);
}

void CView::Composite(Canvas& canvas, std::span<RectF> dirty, const RectF& clip, int32_t offsetX, int32_t offsetY) {
  if (!visible_) return;
  if (backdropBlur_) {
    RenderManager& renderer = RenderManager::Get();
    if (const CView* root = renderer.RootView()) {
      SurfaceBoxBlur(renderer.Frame(), root->width_, root->height_);
      if (!dirty.empty()) {
        dirty[0] = root->GetBounds();
        dirty = dirty.first(1);
      }
    }
  }
  const RectF bounds = GetBounds();
  const RectF area = bounds.Intersection(clip);
  if (area.IsEmpty()) return;

  canvas.Save();
  if (clipChildren_) canvas.ClipRect(bounds.Offset(static_cast<float>(-offsetX), static_cast<float>(-offsetY)));
  if (rotation_ != 0) {
    canvas.RotateAbout(static_cast<float>(rotation_), static_cast<float>(absoluteX_ + pivotX_ - offsetX),
                       static_cast<float>(absoluteY_ + pivotY_ - offsetY));
  }
  if (cacheSubtree_ && !subtreeImageValid_) RenderSubtreeImage();
  if (cacheSubtree_ && subtreeImageValid_) {
    CompositeBitmap(canvas, subtreeImage_, dirty, area, offsetX, offsetY, false, false);
  } else {
    // Also the way for a cached subtree whose image could not be had.
    if (surface_) {
      CompositeBitmap(canvas, surface_->GetBitmap(), dirty, area, offsetX, offsetY, colorFilter_, surface_->Opaque());
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->Composite(canvas, dirty, clip, offsetX, offsetY);
  }
  canvas.Restore();
}

void CView::CompositeBitmap(Canvas& canvas, const Bitmap& source, std::span<RectF> dirty, const RectF& area,
                            int32_t offsetX, int32_t offsetY, bool withColorFilter, bool opaque) {
  const uint8_t alpha = GetEffectiveAlpha();
  const BitmapPaint paint{
      .alpha = alpha, .colorMatrix = withColorFilter ? &colorMatrix_ : nullptr, .opaque = opaque && !withColorFilter};
  for (const RectF& rectangle : dirty) {
    if (!(rectangle.Width() > 0)) continue;
    const RectF part = rectangle.Intersection(area);
    if (part.IsEmpty()) continue;
    canvas.DrawBitmapRect(source, SourceIn(part, absoluteX_, absoluteY_),
                          part.Offset(static_cast<float>(-offsetX), static_cast<float>(-offsetY)), paint);
  }
}

void CView::RenderSubtreeImage() {
  subtreeImage_ = Bitmap();
  subtreeImageValid_ = false;
  if (width_ <= 0 || height_ <= 0) return;
  auto image = Bitmap::Allocate(static_cast<uint32_t>(width_), static_cast<uint32_t>(height_));
  if (!image) return;
  auto canvas = Canvas::Over(*image);
  if (!canvas) return;
  if (surface_) canvas->DrawBitmap(surface_->GetBitmap(), 0, 0);
  const RectF bounds = GetBounds();
  RectF whole[1] = {bounds};
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->Composite(*canvas, whole, bounds, absoluteX_, absoluteY_);
  // The canvas lets go of the pixels before they move into the view.
  *canvas = Canvas();
  subtreeImage_ = std::move(*image);
  subtreeImageValid_ = true;
}
