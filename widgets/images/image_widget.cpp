#include "widgets/images/image_widget.h"

#include "gui/kit/canvas.h"
#include "gui/kit/picture.h"
#include "gui/view/view_images.h"

CImageWidget::CImageWidget(CView& parent) : CWidgetBase(parent) {
  steps_.record().durationMs = kDefaultStepMs;
  steps_.record().repeat = true;
}

void CImageWidget::SetAnimMode(uint32_t mode) {
  switch (static_cast<ImageAnimMode>(mode)) {
    case ImageAnimMode::SixFrames:
    case ImageAnimMode::TenFrames:
      tenFrames_ = static_cast<ImageAnimMode>(mode) == ImageAnimMode::TenFrames;
      steps_.record().durationMs = kFastStepMs;
      break;
    case ImageAnimMode::Fast:
    case ImageAnimMode::FastToo: steps_.record().durationMs = kFastStepMs; break;
    case ImageAnimMode::Slow: steps_.record().durationMs = kSlowStepMs; break;
    case ImageAnimMode::Medium: steps_.record().durationMs = kMediumStepMs; break;
  }
}

void CImageWidget::Animate(bool on) {
  ticks_ = 0;
  animating_ = on;
  if (on) {
    steps_.Start();
  } else {
    angle_ = 0;
    if (steps_.record().slot != Animation::kNoSlot) AnimationManagerGet().Stop(steps_.record());
  }
  if (CView* view = GetView()) view->Invalidate();
}

void CImageWidget::OnTargetFinished(int32_t argument) {
  if (argument == kStepAnimation) Step();
}

void CImageWidget::Step() {
  ++ticks_;
  if (tick_) tick_(ticks_);
  angle_ = (angle_ + kDegreesPerStep) % kFullTurn;
  frame_ = (frame_ + 1) % (tenFrames_ ? kTenFrames : kSixFrames);
  if (CView* view = GetView()) view->Invalidate();
}

uint16_t CImageWidget::CurrentImageId() const {
  if (spinImage_ != 0) return spinImage_;
  if (staticImage_ != 0) return staticImage_;
  return static_cast<uint16_t>((tenFrames_ ? kTenFramesFirst : kSixFramesFirst) - frame_);
}

void CImageWidget::Draw(Canvas& canvas) {
  CWidgetBase::Draw(canvas);
  CView* view = GetView();
  ViewImageSource* images = GetViewImageSource();
  if (!view || !images) return;
  const Ref<Picture> picture =
      images->ImageGetById(images_.sources[LookIndex(LookState::Normal)].source, CurrentImageId());
  if (!picture) return;
  const float width = static_cast<float>(view->GetWidth());
  const float height = static_cast<float>(view->GetHeight());
  canvas.Save();
  if (spinImage_ != 0 && rotate_) {
    canvas.RotateAbout(static_cast<float>(angle_), static_cast<float>(view->GetWidth() / 2),
                       static_cast<float>(view->GetHeight() / 2));
  }
  canvas.DrawBitmapRect(picture->GetBitmap(), {0, 0, picture->Width(), picture->Height()}, {0, 0, width, height});
  canvas.Restore();
}
