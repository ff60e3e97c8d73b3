// How a frame reaches the screen, as the render manager and the application object agree on it. Changes between two
// turns of the main loop only ask for a paint or a compose pass; the application object runs each pass once on its
// next turn by firing its mode events to the listeners that registered for them (the render manager among them).
#pragma once

#include <cstdint>

enum class ModeEvent : uint32_t {
  Paint = 1,           // views paint what changed into their surfaces
  Compose = 2,         // the changed areas are composed into the frame and copied to the screen
  AnimationFrame = 3,  // animations take their next step
};

class ModeListener {
 public:
  virtual void OnModeEvent(ModeEvent event, uint32_t argument) = 0;

 protected:
  ~ModeListener() = default;
};

// The application object's side: it remembers a request until its next turn.
class FrameScheduler {
 public:
  virtual void RequestPaint() = 0;
  virtual void RequestCompose() = 0;

 protected:
  ~FrameScheduler() = default;
};
