// The application object of the graphical setup: the one polling loop that everything graphical runs from. Each turn
// it fires the paint, compose and animation mode events that were asked for, reads one key and hands its action to
// the key listeners, reads the pointer and runs the button state machines for the pointer listeners, serves the
// periodic timers, shows a page whose showing was deferred, lets the engine act on changed HII package lists, runs
// the update queue and lets the pointer draw its cursor. Modal dialogs run a smaller loop inside a turn.
//
// The listener tables are fixed in size, as the widgets and helpers that register in them expect: a registration
// takes the first free slot and gives its index, or -1 when the table is full.
#pragma once

#include <array>
#include <cstdint>

#include "gui/app/listeners.h"
#include "gui/app/pointer_device.h"
#include "gui/view/frame.h"
#include "protocols/key_code.h"

class CPointerDispatcher;
class DynamicPages;
class GuiWidgetNeeds;
struct SimplePointerProtocol;

// How a key becomes an action: the engine's key-mapping hook (key_actions.h) or, without it, the default mapping.
class KeyActionSource {
 public:
  virtual KeyAction Map(const KeyCodeData& key) = 0;

 protected:
  ~KeyActionSource() = default;
};

// A page that the setup tree asked to show on the next turn (after the language changed, say).
class DeferredPageShow {
 public:
  // Shows the page when one was asked for, and forgets the request.
  virtual void RunIfRequested() = 0;

 protected:
  ~DeferredPageShow() = default;
};

class GuiApplication final : public FrameScheduler {
 public:
  static constexpr size_t kKeyListenerSlots = 5;
  static constexpr size_t kPointerListenerSlots = 5;
  static constexpr size_t kPeriodicTimerSlots = 20;
  static constexpr size_t kModeListenerSlots = 10;
  // The slot of the pointer dispatcher; the others hold captures.
  static constexpr size_t kDispatcherSlot = 0;

  // The instance of the driver, made and initialised on first use.
  static GuiApplication& Get();

  GuiApplication() = default;
  GuiApplication(const GuiApplication&) = delete;

  // Clears every table, finds the Simple Pointer for its resolutions and the console's key input. `Get` does it once;
  // a second call would forget the timer and animation managers, which register only once.
  void Init();
  // Finds the Simple Pointer and the console's key input again, keeping every table: for each entry into setup,
  // since the consoles may have changed since the last one.
  void FindInputs();

  // ---- What the loop reaches outside the framework; each may be null.
  void SetPointerDevice(PointerDevice* device) { pointer_ = device; }
  PointerDevice* GetPointerDevice() const { return pointer_; }
  void SetKeyActions(KeyActionSource* source) { keyActions_ = source; }
  void SetWidgets(GuiWidgetNeeds* widgets) { widgets_ = widgets; }
  void SetDeferredPageShow(DeferredPageShow* show) { deferredShow_ = show; }
  DeferredPageShow* GetDeferredPageShow() const { return deferredShow_; }
  void SetPackageChanges(DynamicPages* pages) { packageChanges_ = pages; }

  // ---- Registrations: the slot index, or -1 when the table is full.
  int32_t AddModeListener(ModeListener& listener, ModeEvent event, uint32_t argument);
  int32_t AddPeriodicTimer(PeriodicTimer& timer, uint32_t periodMs);
  int32_t AddKeyListener(KeyListener& listener);
  int32_t AddPointerListener(PointerListener& listener);
  // Empties the slot when it still holds `listener`: a capture that `CancelPointer` already ended frees nothing of
  // whoever took the slot since.
  void RemovePointerListener(int32_t slot, const PointerListener& listener);
  // Empties every slot that holds `listener`, for an object that goes.
  void ForgetModeListener(const ModeListener& listener);
  void ForgetPeriodicTimer(const PeriodicTimer& timer);
  void ForgetKeyListener(const KeyListener& listener);
  PointerListener* PointerListenerAt(size_t slot) const { return pointerListeners_[slot]; }
  void SetDispatcher(CPointerDispatcher* dispatcher) { dispatcher_ = dispatcher; }

  // ---- The loops.
  void RunMainLoop();
  void RunModalLoop();
  void Quit() { quit_ = true; }
  // The main loop runs its last turn: the setup is leaving.
  bool QuitRequested() const { return mainLoopRunning_ && quit_; }
  // Ends the innermost modal loop at the end of its turn.
  void QuitModal() { modalQuit_ = true; }
  // Forgets that the left button is held, so that the press that opened a dialog goes on as no drag inside it.
  void ClearLeftHeld() { leftHeld_ = false; }

  // ---- One step each, as the loops run them.
  // 0, or -1 when no key was read.
  int32_t PollKeyboard();
  // 0, or -1 when the pointer reported nothing new.
  int32_t PollPointer();
  int32_t RunTimers();
  void FireModeEvent(ModeEvent event);
  void DispatchKey();

  // ---- Requests for the next turn.
  void RequestPaint() override { paintPending_ = true; }
  void RequestCompose() override { composePending_ = true; }
  void RequestAnimationFrame() { animationPending_ = true; }

  // ---- The focus, through every key listener.
  void RegisterFocusView(CView& view, bool enabled);
  void FocusFirst();
  void ClearFocus();
  void SetFocus(CView& view);
  void EnsureFocus();

  // Every pointer listener forgets the view under the pointer.
  void ResetPointer();
  // Ends every pointer capture without a click, and empties the capture slots.
  void CancelPointer();

  // ---- State.
  int32_t PointerX() const { return pointerX_; }
  int32_t PointerY() const { return pointerY_; }
  uint32_t PointerResolutionX() const { return resolutionX_; }
  uint32_t PointerResolutionY() const { return resolutionY_; }
  const KeyCodeData& KeyRecord() const { return key_; }
  bool PaintPending() const { return paintPending_; }
  bool ComposePending() const { return composePending_; }
  bool AnimationPending() const { return animationPending_; }

 private:
  struct TimerSlot {
    PeriodicTimer* timer = nullptr;
    uint32_t periodMs = 0;
    uint64_t lastMs = 0;
  };
  struct ModeSlot {
    ModeListener* listener = nullptr;
    ModeEvent event = ModeEvent::Paint;
    uint32_t argument = 0;
  };
  enum class Buttons { Left, Right, Middle, None };
  using PointerEvent = void (PointerListener::*)(const PointerPoint&);

  void FramePasses();
  void EngineTurn();
  bool ReadKeyCode();
  bool ReadKeyEx();
  void RunButtons(Buttons pressed);
  void SendPointer(PointerEvent event, const PointerPoint& point);
  void WheelKey(ScanCode scan);
  void MoveCursor();

  bool quit_ = false;
  bool mainLoopRunning_ = false;
  bool modalQuit_ = false;
  SimplePointerProtocol* simplePointer_ = nullptr;
  SimpleTextInputExProtocol* textInputEx_ = nullptr;
  KeyCodeProtocol* keyCode_ = nullptr;
  KeyCodeData key_{};
  bool paintPending_ = false;
  bool composePending_ = false;
  bool animationPending_ = false;
  int32_t pointerX_ = 0;
  int32_t pointerY_ = 0;
  uint32_t resolutionX_ = 0;
  uint32_t resolutionY_ = 0;
  bool leftHeld_ = false;
  bool middleHeld_ = false;
  bool rightHeld_ = false;
  std::array<KeyListener*, kKeyListenerSlots> keyListeners_{};
  std::array<PointerListener*, kPointerListenerSlots> pointerListeners_{};
  std::array<TimerSlot, kPeriodicTimerSlots> timers_{};
  std::array<ModeSlot, kModeListenerSlots> modeListeners_{};
  PointerState pointerState_{};

  PointerDevice* pointer_ = nullptr;
  KeyActionSource* keyActions_ = nullptr;
  GuiWidgetNeeds* widgets_ = nullptr;
  DeferredPageShow* deferredShow_ = nullptr;
  DynamicPages* packageChanges_ = nullptr;
  CPointerDispatcher* dispatcher_ = nullptr;
};

// The driver's instance.
inline GuiApplication& GuiAppGet() { return GuiApplication::Get(); }
