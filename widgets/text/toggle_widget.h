// `CToggleWidget`, a picture that changes with an animation: of two image layers in the content view, the front one
// slides in from the right (or grows from the left edge) while the back one, holding the old picture, fades out.
// Pages drive it from code, as the Brisk page's tuning pictures; a click reports an activation.
#pragma once

#include "gui/time/animation.h"
#include "widgets/base/widget.h"

class CToggleWidget final : public CWidgetBase {
 public:
  static constexpr uint32_t kChangeDurationMs = 400;
  static constexpr uint8_t kOpaque = 255;
  static constexpr int32_t kChangeAnimation = 1;

  explicit CToggleWidget(CView& parent);

  void ApplyAttributes(const NodeAttr& first) override;
  void SetState(ItemState state) override;
  CView* GetChildView() override { return GetView(); }
  void ApplyStateLook() override;

  void OnClick(const PointerAt& event) override;
  void OnHover(const PointerAt& event) override;
  void OnLeave(const PointerAt& event) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

  // Grow mode: the next change grows the front layer from the left; otherwise it slides in.
  void SetGrowMode(bool on) { growMode_ = on; }
  bool Animating() const { return animating_; }
  CView* FrontLayer() const { return front_.Get(); }
  // The page gives the back layer the old picture before a change.
  CView* BackLayer() const { return back_.Get(); }

 private:
  friend void ToggleWidgetSetImageId(CToggleWidget& toggle, uint16_t id);
  friend void ToggleWidgetAnimate(CToggleWidget& toggle);

  void Animate();
  void OnTargetProgress(int32_t argument, double value) override;
  void OnTargetFinished(int32_t argument) override;
  void Finish();
  bool IgnoresPointer() const { return GetState() != ItemState::Normal; }

  WeakRef<CView> front_;
  WeakRef<CView> back_;
  AnimationAdapter change_{*this, kChangeAnimation};
  uint8_t startAlpha_ = 0;
  uint8_t endAlpha_ = kOpaque;
  bool animating_ = false;
  int32_t startX_ = 0;
  int32_t startY_ = 0;
  int32_t endX_ = 0;
  int32_t endY_ = 0;
  int32_t restX_ = 0;
  int32_t restY_ = 0;
  int32_t fullWidth_ = 0;
  int32_t fullHeight_ = 0;
  bool growMode_ = false;
};

// The normal picture becomes image `id` of the widget's image set, shown on the front layer at once.
void ToggleWidgetSetImageId(CToggleWidget& toggle, uint16_t id);
// Changes to the front layer's picture: ends a change under way at once and starts the new one from there.
void ToggleWidgetAnimate(CToggleWidget& toggle);
