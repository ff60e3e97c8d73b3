// `CSlidingPanelContainer`: a panel of buttons that stays folded until the pointer touches its top-right corner; it
// then slides in from the right to its place and shows its children, and when the pointer leaves it towards the left
// it slides back out and hides. Its children are stacked by a list layout; while it is out, the keyboard skips them.
#pragma once

#include "widgets/base/widget.h"
#include "widgets/containers/list_layout.h"

class CSlidingPanelContainer final : public CWidgetBase {
 public:
  static constexpr uint32_t kSlideMs = 700;
  // The corner that opens the panel.
  static constexpr int32_t kCornerSize = 20;
  static constexpr int32_t kSlideAnimation = 1;

  explicit CSlidingPanelContainer(CView& parent);

  void ApplyAttributes(const NodeAttr& first) override;
  void OnHover(const PointerAt& event) override;
  void OnLeave(const PointerAt& event) override;
  bool OnKey(KeyAction action) override;
  void OnNotify(WidgetNotifyCode code) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;
  CView* GetChildView() override { return host_.Get(); }

  bool Open() const { return open_; }
  bool Sliding() const { return sliding_; }
  ListLayout& Layout() const { return *layout_; }
  const AnimationAdapter& SlideAnimation() const { return slide_; }

 private:
  void OnTargetProgress(int32_t argument, double value) override;
  void OnTargetFinished(int32_t argument) override;
  // Starts a slide from `from` to `to`; the children join the keyboard's order (in) or leave it (out).
  void Slide(bool in);
  // The leave rule, with the pointer's position on the screen.
  void OnPointerGone(int32_t screenX);

  WeakRef<CView> host_;
  Ref<ListLayout> layout_;
  AnimationAdapter slide_{*this, kSlideAnimation, EaseInCubic};
  int32_t startX_ = 0;
  int32_t startY_ = 0;
  int32_t endX_ = 0;
  int32_t endY_ = 0;
  int32_t homeX_ = 0;
  int32_t homeY_ = 0;
  bool inward_ = false;
  bool sliding_ = false;
  bool open_ = false;
  bool homePending_ = true;
};
