// Animations: a run of a given duration whose progress goes from 0 to 1 (or back), advanced by the animation manager
// on every animation frame of the main loop for as long as any animation runs. An `AnimationAdapter` owns one run and
// passes its progress, through an easing curve, to a target (a widget's listener, the fling of a drag).
#pragma once

#include <array>
#include <cstdint>

#include "gui/app/application.h"

class Animation;
class AnimationManager;

// Told of an animation's events.
class AnimationListener {
 public:
  virtual void OnAnimStarted(Animation&) {}
  virtual void OnAnimStopped(Animation&) {}
  virtual void OnAnimFinished(Animation&) {}
  virtual void OnAnimRestarted(Animation&) {}
  virtual void OnAnimProgress(Animation&, double /*progress*/) {}

 protected:
  ~AnimationListener() = default;
};

class Animation {
 public:
  static constexpr int32_t kNoSlot = -1;

  explicit Animation(AnimationListener& listener) : listener_(listener) {}
  Animation(const Animation&) = delete;
  Animation& operator=(const Animation&) = delete;
  // Leaves the manager's slot, so that no frame reaches a record that has gone.
  ~Animation();

  uint64_t startMs = 0;
  uint64_t nowMs = 0;
  // When a frame first found the animation not running; 0 while it runs.
  uint64_t stoppedSinceMs = 0;
  uint32_t durationMs = 0;
  bool repeat = false;
  bool reverse = false;
  bool pingPong = false;
  bool running = false;
  double progress = 0.0;
  int32_t slot = kNoSlot;

  AnimationListener& listener() const { return listener_; }

 private:
  friend class AnimationManager;
  AnimationListener& listener_;
  // The manager whose slot the record holds.
  AnimationManager* manager_ = nullptr;
};

class AnimationManager final : public ModeListener {
 public:
  static constexpr size_t kSlots = 400;

  // The driver's manager, a listener of the driver's application object.
  static AnimationManager& Get();

  // Registers with `app` for its animation frames.
  explicit AnimationManager(GuiApplication& app);
  ~AnimationManager();

  // Starts the run from now and gives the record a slot (its own when it has one); without a free slot the record
  // gets none and never advances.
  void Start(Animation& animation);
  // Running := false from now, and the listener hears that it stopped.
  void Stop(Animation& animation);
  // Running again, with the time left that it had when it stopped.
  void Resume(Animation& animation);
  // Forgets the record; its owner is going.
  void Remove(Animation& animation);

  void OnModeEvent(ModeEvent event, uint32_t argument) override;
  void Tick();

  bool FrameRequested() const { return frameRequested_; }
  int32_t ListenerIndex() const { return listenerIndex_; }
  const Animation* SlotAt(size_t slot) const { return slots_[slot]; }

 private:
  // One record's step; false when the step ended with the record gone.
  bool Advance(size_t slot, uint64_t now);
  void RequestFrame();

  GuiApplication& app_;
  bool frameRequested_ = false;
  int32_t listenerIndex_ = -1;
  std::array<Animation*, kSlots> slots_{};
};

inline AnimationManager& AnimationManagerGet() { return AnimationManager::Get(); }

// Easing curves: progress in, eased value out.
using Easing = double (*)(const Animation&);
double EaseLinear(const Animation& animation);
// 2p - p^2: fast at first, slowing to a stop, as under constant deceleration.
double EaseOutQuad(const Animation& animation);
double EaseInCubic(const Animation& animation);

// What an adapter moves.
class AnimationTarget {
 public:
  virtual void OnTargetStarted(int32_t /*argument*/) {}
  virtual void OnTargetFinished(int32_t /*argument*/) {}
  virtual void OnTargetProgress(int32_t argument, double value) = 0;

 protected:
  ~AnimationTarget() = default;
};

// The usual owner of an animation: it eases the progress and hands it to its target.
class AnimationAdapter final : public AnimationListener {
 public:
  AnimationAdapter(AnimationTarget& target, int32_t argument, Easing easing = EaseLinear)
      : target_(target), argument_(argument), easing_(easing) {}

  Animation& record() { return animation_; }
  const Animation& record() const { return animation_; }
  void SetEasing(Easing easing) { easing_ = easing; }
  Easing GetEasing() const { return easing_; }

  // The driver's manager starts it.
  void Start() { AnimationManagerGet().Start(animation_); }

  void OnAnimStarted(Animation&) override { target_.OnTargetStarted(argument_); }
  void OnAnimFinished(Animation&) override { target_.OnTargetFinished(argument_); }
  void OnAnimProgress(Animation& animation, double) override {
    target_.OnTargetProgress(argument_, easing_(animation));
  }

 private:
  AnimationTarget& target_;
  int32_t argument_;
  Easing easing_;
  Animation animation_{*this};
};
