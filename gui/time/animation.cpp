#include "gui/time/animation.h"

#include "gui/time/clock.h"

Animation::~Animation() {
  if (manager_) manager_->Remove(*this);
}

AnimationManager& AnimationManager::Get() {
  static AnimationManager manager(GuiAppGet());
  return manager;
}

AnimationManager::AnimationManager(GuiApplication& app) : app_(app) {
  listenerIndex_ = app.AddModeListener(*this, ModeEvent::AnimationFrame, 0);
}

AnimationManager::~AnimationManager() {
  app_.ForgetModeListener(*this);
  for (Animation*& record : slots_) {
    if (record) Remove(*record);
  }
}

void AnimationManager::Start(Animation& animation) {
  animation.startMs = GuiNowMs();
  animation.stoppedSinceMs = 0;
  animation.running = true;
  animation.listener().OnAnimStarted(animation);
  int32_t slot = Animation::kNoSlot;
  for (size_t i = 0; i < slots_.size() && slot == Animation::kNoSlot; ++i) {
    if (slots_[i] == &animation) slot = static_cast<int32_t>(i);
  }
  for (size_t i = 0; i < slots_.size() && slot == Animation::kNoSlot; ++i) {
    if (!slots_[i]) {
      slots_[i] = &animation;
      slot = static_cast<int32_t>(i);
    }
  }
  animation.slot = slot;
  animation.manager_ = slot == Animation::kNoSlot ? nullptr : this;
  if (!frameRequested_) RequestFrame();
}

void AnimationManager::Stop(Animation& animation) {
  animation.running = false;
  // Counted from the stop itself: while nothing runs no frame comes to note it.
  if (animation.stoppedSinceMs == 0) animation.stoppedSinceMs = GuiNowMs();
  animation.listener().OnAnimStopped(animation);
}

void AnimationManager::Resume(Animation& animation) {
  if (animation.stoppedSinceMs != 0) {
    animation.startMs += GuiNowMs() - animation.stoppedSinceMs;
    animation.stoppedSinceMs = 0;
  }
  animation.running = true;
  if (!frameRequested_) RequestFrame();
}

void AnimationManager::Remove(Animation& animation) {
  if (animation.slot >= 0 && static_cast<size_t>(animation.slot) < slots_.size() &&
      slots_[animation.slot] == &animation) {
    slots_[animation.slot] = nullptr;
  }
  animation.slot = Animation::kNoSlot;
  animation.manager_ = nullptr;
}

void AnimationManager::RequestFrame() {
  frameRequested_ = true;
  app_.RequestAnimationFrame();
}

void AnimationManager::OnModeEvent(ModeEvent event, uint32_t) {
  if (event == ModeEvent::AnimationFrame) Tick();
}

bool AnimationManager::Advance(size_t slot, uint64_t now) {
  Animation& animation = *slots_[slot];
  // A listener may free its animation, or another; after each call the slot says whether the record is still there.
  const auto alive = [&] { return slots_[slot] == &animation; };
  animation.nowMs = now;
  if (!animation.running) {
    if (animation.stoppedSinceMs == 0) animation.stoppedSinceMs = now;
    return true;
  }
  if (animation.stoppedSinceMs != 0) {
    // Set running again without a new start: it goes on where it stopped.
    animation.startMs += now - animation.stoppedSinceMs;
    animation.stoppedSinceMs = 0;
  }
  const uint64_t elapsed = now >= animation.startMs ? now - animation.startMs : 0;
  if (elapsed < animation.durationMs) {
    const double done = static_cast<double>(elapsed) / animation.durationMs;
    animation.progress = animation.reverse ? 1.0 - done : done;
    animation.listener().OnAnimProgress(animation, animation.progress);
    return alive();
  }
  animation.progress = animation.reverse ? 0.0 : 1.0;
  animation.listener().OnAnimProgress(animation, animation.progress);
  if (!alive()) return false;
  animation.listener().OnAnimFinished(animation);
  if (!alive()) return false;
  if (animation.pingPong) {
    animation.reverse = !animation.reverse;
    animation.startMs = GuiNowMs();
    animation.listener().OnAnimRestarted(animation);
  } else if (animation.repeat) {
    animation.startMs = GuiNowMs();
  } else {
    animation.running = false;
  }
  return alive();
}

void AnimationManager::Tick() {
  const uint64_t now = GuiNowMs();
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i]) Advance(i, now);
  }
  bool anyRunning = false;
  for (const Animation* record : slots_) anyRunning = anyRunning || (record && record->running);
  if (anyRunning) {
    RequestFrame();
  } else {
    frameRequested_ = false;
  }
}

double EaseLinear(const Animation& animation) { return animation.progress; }
double EaseOutQuad(const Animation& animation) {
  const double p = animation.progress;
  return (p - 2.0) * (p * -1.0);
}
double EaseInCubic(const Animation& animation) {
  const double p = animation.progress;
  return p * p * p;
}
