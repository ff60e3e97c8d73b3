// The interfaces through which the application object hands on what its main loop reads and measures: key actions to
// the key listeners (the focus manager), pointer events to the pointer listeners (the pointer dispatcher and the
// captures of the drag helpers), and clock ticks to the periodic timers (the timer manager). Mode events go to the
// `ModeListener`s of gui/view/frame.h.
#pragma once

#include <cstdint>

#include "engine/mappings/key_action.h"

class CFocusManager;
class CView;

// Receives every key action of the main loop. The focus manager is the one key listener of the setup; what the
// application object asks of it besides the keys is the focus itself.
class KeyListener {
 public:
  virtual void OnKey(KeyAction action) = 0;
  // Adds a view that can take the focus; a view registered disabled is skipped until enabled.
  virtual void Register(CView& view, bool enabled) = 0;
  // The focus goes to the first enabled view registered.
  virtual void FocusFirst() = 0;
  // Forgets every registered view and the focus.
  virtual void Clear() = 0;
  virtual void SetFocus(CView& view) = 0;
  // Focuses the first enabled view when no enabled view has the focus.
  virtual void EnsureFocus() = 0;
  // The focused view, null when none.
  virtual CView* FocusedView() = 0;
  // The focus manager behind the listener, for the widgets that change the focus order; null for a listener that has
  // none.
  virtual CFocusManager* Focus() { return nullptr; }

  virtual ~KeyListener() = default;
};

// A pointer event's position, in screen pixels, and its flags (always 0 from the main loop).
struct PointerPoint {
  int32_t x = 0;
  int32_t y = 0;
  uint32_t flags = 0;
};

// Receives the pointer events of the main loop's button state machines. Every event does nothing by default: a
// capture listens only for the moves.
class PointerListener {
 public:
  virtual void OnMove(const PointerPoint&) {}
  virtual void OnLeftDown(const PointerPoint&) {}
  virtual void OnLeftUp(const PointerPoint&) {}
  virtual void OnRightDown(const PointerPoint&) {}
  virtual void OnRightUp(const PointerPoint&) {}
  virtual void OnMiddle(const PointerPoint&) {}
  // Three further buttons, which no pointer of this board reports.
  virtual void OnButton6(const PointerPoint&) {}
  virtual void OnButton7(const PointerPoint&) {}
  virtual void OnButton8(const PointerPoint&) {}
  // Forgets the view under the pointer.
  virtual void OnReset() {}

 protected:
  ~PointerListener() = default;
};

// Called by the main loop once for every period that has passed.
class PeriodicTimer {
 public:
  virtual void OnTick() = 0;

 protected:
  ~PeriodicTimer() = default;
};
