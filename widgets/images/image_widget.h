// `CImageWidget`: one image drawn scaled into the view: a fixed image, a spinning one, or a sequence of frames counted
// down from a first image id, stepped by a repeating animation; the animated pictures of the pages. Pages choose the
// image and the pace, start and stop it, and may hear every step.
#pragma once

#include <functional>

#include "widgets/base/widget.h"

enum class ImageAnimMode : uint32_t {
  SixFrames = 0,
  TenFrames = 1,
  Fast = 2,
  FastToo = 3,
  Slow = 4,
  Medium = 5,
};

class CImageWidget final : public CWidgetBase {
 public:
  static constexpr uint32_t kDefaultStepMs = 50;
  static constexpr uint32_t kFastStepMs = 33;
  static constexpr uint32_t kSlowStepMs = 500;
  static constexpr uint32_t kMediumStepMs = 62;
  // The frame sequences run down from these ids.
  static constexpr uint16_t kSixFramesFirst = 1844;
  static constexpr uint16_t kTenFramesFirst = 1854;
  static constexpr int32_t kSixFrames = 6;
  static constexpr int32_t kTenFrames = 10;
  static constexpr int32_t kDegreesPerStep = 24;
  static constexpr int32_t kFullTurn = 360;
  static constexpr int32_t kStepAnimation = 1;

  // Called after every step with the steps since the last start.
  using TickCallback = std::function<void(uint64_t ticks)>;

  explicit CImageWidget(CView& parent);

  void Draw(Canvas& canvas) override;
  CView* GetChildView() override { return GetView(); }

  // The pace and sequence of a mode; an unknown mode changes nothing.
  void SetAnimMode(uint32_t mode);
  // Starts the steps from a tick count of 0, or stops them and turns the spinning image upright.
  void Animate(bool on);

  // Nonzero: this image, spinning (when rotation is on); it goes before the static image and the frames.
  void SetSpinImage(uint16_t id) { spinImage_ = id; }
  void SetStaticImage(uint16_t id) { staticImage_ = id; }
  void SetRotate(bool on) { rotate_ = on; }
  void SetTickCallback(TickCallback callback) { tick_ = std::move(callback); }

  // The image that the next draw shows.
  uint16_t CurrentImageId() const;
  int32_t Angle() const { return angle_; }
  uint64_t Ticks() const { return ticks_; }
  bool Animating() const { return animating_; }
  const AnimationAdapter& StepAnimation() const { return steps_; }

 private:
  void OnTargetFinished(int32_t argument) override;
  // One step: the tick, a turn of the spinner, the next frame.
  void Step();

  AnimationAdapter steps_{*this, kStepAnimation, EaseLinear};
  TickCallback tick_;
  uint64_t ticks_ = 0;
  int32_t angle_ = 0;
  int32_t frame_ = 0;
  uint16_t spinImage_ = 0;
  uint16_t staticImage_ = 0;
  bool tenFrames_ = false;
  bool rotate_ = true;
  bool animating_ = false;
};
