#include "gui/app/application.h"

#include "engine/mappings/input_map.h"
#include "forms/parser/dynamic_pages.h"
#include "gui/app/pointer_dispatcher.h"
#include "gui/needs/widgets.h"
#include "gui/time/clock.h"
#include "gui/time/update_queue.h"
#include "gui/view/render_manager.h"
#include "uefi/debug.h"
#include "uefi/handles.h"
#include "uefi/simple_pointer.h"

namespace {

template <typename Slots, typename Value>
int32_t FirstFree(Slots& slots, Value&& value) {
  for (size_t i = 0; i < slots.size(); ++i) {
    if (slots[i] == nullptr) {
      slots[i] = value;
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

}  // namespace

GuiApplication& GuiApplication::Get() {
  static GuiApplication app;
  static const bool initialised = (app.Init(), true);
  (void)initialised;
  return app;
}

void GuiApplication::Init() {
  timers_ = {};
  modeListeners_ = {};
  keyListeners_ = {};
  pointerListeners_ = {};
  FindInputs();
  pointer_ = nullptr;
}

void GuiApplication::FindInputs() {
  simplePointer_ = LocateProtocol<SimplePointerProtocol>();
  resolutionX_ = 0;
  resolutionY_ = 0;
  // A machine without the protocol, or one whose protocol has no mode, keeps no resolution.
  if (simplePointer_ && simplePointer_->mode) {
    resolutionX_ = static_cast<uint32_t>(simplePointer_->mode->resolutionX);
    resolutionY_ = static_cast<uint32_t>(simplePointer_->mode->resolutionY);
  }
  pointerX_ = 0;
  pointerY_ = 0;
  leftHeld_ = middleHeld_ = rightHeld_ = false;
  keyCode_ = ProtocolOn<KeyCodeProtocol>(gSystem->consoleInHandle);
  textInputEx_ = keyCode_ ? nullptr : ProtocolOn<SimpleTextInputExProtocol>(gSystem->consoleInHandle);
}

// ---- Registrations.

int32_t GuiApplication::AddModeListener(ModeListener& listener, ModeEvent event, uint32_t argument) {
  for (size_t i = 0; i < modeListeners_.size(); ++i) {
    if (modeListeners_[i].listener) continue;
    modeListeners_[i] = {&listener, event, argument};
    return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t GuiApplication::AddPeriodicTimer(PeriodicTimer& timer, uint32_t periodMs) {
  for (size_t i = 0; i < timers_.size(); ++i) {
    if (timers_[i].timer) continue;
    timers_[i] = {&timer, periodMs, GuiNowMs()};
    return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t GuiApplication::AddKeyListener(KeyListener& listener) { return FirstFree(keyListeners_, &listener); }

int32_t GuiApplication::AddPointerListener(PointerListener& listener) {
  return FirstFree(pointerListeners_, &listener);
}

void GuiApplication::RemovePointerListener(int32_t slot, const PointerListener& listener) {
  if (slot < 0 || static_cast<size_t>(slot) >= pointerListeners_.size()) return;
  if (pointerListeners_[slot] == &listener) pointerListeners_[slot] = nullptr;
}

void GuiApplication::ForgetModeListener(const ModeListener& listener) {
  for (ModeSlot& slot : modeListeners_) {
    if (slot.listener == &listener) slot = {};
  }
}

void GuiApplication::ForgetPeriodicTimer(const PeriodicTimer& timer) {
  for (TimerSlot& slot : timers_) {
    if (slot.timer == &timer) slot = {};
  }
}

void GuiApplication::ForgetKeyListener(const KeyListener& listener) {
  for (KeyListener*& slot : keyListeners_) {
    if (slot == &listener) slot = nullptr;
  }
}

// ---- The loops.

void GuiApplication::FramePasses() {
  if (paintPending_) {
    paintPending_ = false;
    FireModeEvent(ModeEvent::Paint);
  }
  if (composePending_) {
    composePending_ = false;
    FireModeEvent(ModeEvent::Compose);
  }
  if (animationPending_) {
    animationPending_ = false;
    FireModeEvent(ModeEvent::AnimationFrame);
  }
}

void GuiApplication::RunMainLoop() {
  quit_ = false;
  mainLoopRunning_ = true;
  do {
    FramePasses();
    PollKeyboard();
    PollPointer();
    RunTimers();
    if (deferredShow_) deferredShow_->RunIfRequested();
    EngineTurn();
    UpdateQueueRun(UpdateQueueGet());
    if (pointer_) pointer_->Service();
  } while (!quit_);
  mainLoopRunning_ = false;
}

void GuiApplication::EngineTurn() {
  if (packageChanges_) packageChanges_->HiiNotifyQueueRun();
}

void GuiApplication::RunModalLoop() {
  modalQuit_ = false;
  for (;;) {
    FramePasses();
    PollKeyboard();
    PollPointer();
    RunTimers();
    UpdateQueueRun(UpdateQueueGet());
    if (widgets_ && widgets_->ModalSinglePass()) modalQuit_ = true;
    if (modalQuit_) break;
  }
  // A dialog opened inside another ends only its own loop: the one around it goes on.
  modalQuit_ = false;
}

void GuiApplication::FireModeEvent(ModeEvent event) {
  for (const ModeSlot& slot : modeListeners_) {
    if (slot.listener && slot.event == event) slot.listener->OnModeEvent(event, slot.argument);
  }
}

int32_t GuiApplication::RunTimers() {
  const uint64_t now = GuiNowMs();
  for (TimerSlot& slot : timers_) {
    if (slot.timer && slot.periodMs == 0) {
      slot.lastMs = now;
      slot.timer->OnTick();
      continue;
    }
    // Missed periods are caught up here, one call each. The time is moved on before each call: a tick that runs a
    // modal loop serves this table from inside, and finds the periods already counted. Such a loop may also have
    // moved the time past `now`; the slot then waits for a later turn.
    while (slot.timer && now >= slot.lastMs && now - slot.lastMs >= slot.periodMs) {
      slot.lastMs += slot.periodMs;
      slot.timer->OnTick();
    }
  }
  return 0;
}

// ---- Keys.

bool GuiApplication::ReadKeyCode() {
  KeyCodeData key{};
  if (Failed(keyCode_->ReadKey(keyCode_, &key)) || KeyIsStateOnly(key)) return false;
  key_ = key;
  // One key a turn: a held key's repeats do not pile up behind a slow page.
  KeyCodeData dropped{};
  while (Succeeded(keyCode_->ReadKey(keyCode_, &dropped)) && !KeyIsStateOnly(dropped)) {
  }
  return true;
}

bool GuiApplication::ReadKeyEx() {
  KeyData key{};
  if (Failed(textInputEx_->ReadKeyStrokeEx(textInputEx_, &key))) return false;
  key_.key = key.key;
  key_.keyState = key.keyState;
  return true;
}

int32_t GuiApplication::PollKeyboard() {
  bool read = false;
  if (keyCode_) {
    read = ReadKeyCode();
  } else if (textInputEx_) {
    read = ReadKeyEx();
  }
  if (!read) return -1;
  // The line carries nothing of the key itself (it may be part of a password); it tells the one who typed that the
  // turn has taken it, so that a key sent after it is not dropped with the rest of the queue.
  DebugPrint("GUI: key taken");
  DispatchKey();
  return 0;
}

void GuiApplication::DispatchKey() {
  const KeyAction action = keyActions_ ? keyActions_->Map(key_) : KeyActionOf(key_);
  for (KeyListener* listener : keyListeners_) {
    if (listener) listener->OnKey(action);
  }
}

// ---- The pointer.

void GuiApplication::WheelKey(ScanCode scan) {
  key_.key = {scan, 0};
  DispatchKey();
}

int32_t GuiApplication::PollPointer() {
  if (!pointer_ || Failed(pointer_->GetState(pointerState_))) return -1;
  if (pointerState_.wheelUp) {
    WheelKey(ScanCode::Up);
    return 0;
  }
  if (pointerState_.wheelDown) {
    WheelKey(ScanCode::Down);
    return 0;
  }
  pointerX_ = pointerState_.x;
  pointerY_ = pointerState_.y;
  if (pointerState_.left) {
    RunButtons(Buttons::Left);
  } else if (pointerState_.right) {
    RunButtons(Buttons::Right);
  } else if (pointerState_.middle) {
    RunButtons(Buttons::Middle);
  } else {
    RunButtons(Buttons::None);
  }
  MoveCursor();
  return 0;
}

void GuiApplication::SendPointer(PointerEvent event, const PointerPoint& point) {
  // A listener may end a capture (and so empty a slot) while it is told; each slot is read when its turn comes.
  for (size_t i = 0; i < pointerListeners_.size(); ++i) {
    if (PointerListener* listener = pointerListeners_[i]) (listener->*event)(point);
  }
}

void GuiApplication::RunButtons(Buttons pressed) {
  const PointerPoint point{pointerX_, pointerY_, 0};
  const bool wasLeft = leftHeld_;
  const bool wasRight = rightHeld_;
  switch (pressed) {
    case Buttons::Left:
      SendPointer(wasLeft ? &PointerListener::OnMove : &PointerListener::OnLeftDown, point);
      if (wasRight) SendPointer(&PointerListener::OnRightUp, point);
      leftHeld_ = true;
      rightHeld_ = middleHeld_ = false;
      return;
    case Buttons::Right:
      SendPointer(wasRight ? &PointerListener::OnMove : &PointerListener::OnRightDown, point);
      if (wasLeft) SendPointer(&PointerListener::OnLeftUp, point);
      rightHeld_ = true;
      leftHeld_ = middleHeld_ = false;
      return;
    case Buttons::Middle:
      SendPointer(&PointerListener::OnMiddle, point);
      if (wasLeft) SendPointer(&PointerListener::OnLeftUp, point);
      if (wasRight) SendPointer(&PointerListener::OnRightUp, point);
      middleHeld_ = true;
      leftHeld_ = rightHeld_ = false;
      return;
    case Buttons::None:
      if (wasLeft) SendPointer(&PointerListener::OnLeftUp, point);
      if (wasRight) SendPointer(&PointerListener::OnRightUp, point);
      SendPointer(&PointerListener::OnMove, point);
      leftHeld_ = rightHeld_ = middleHeld_ = false;
      return;
  }
}

void GuiApplication::MoveCursor() {
  if (CView* cursor = RenderManager::Get().CursorView()) cursor->SetPosition(pointerX_, pointerY_);
}

void GuiApplication::ResetPointer() {
  for (PointerListener* listener : pointerListeners_) {
    if (listener) listener->OnReset();
  }
}

void GuiApplication::CancelPointer() {
  // A press far from the release point, so that no release below is a click.
  constexpr int32_t kFarPress = 100;
  const PointerPoint origin{};
  int32_t pressX = CPointerDispatcher::kNoPress;
  int32_t pressY = CPointerDispatcher::kNoPress;
  if (dispatcher_) {
    pressX = dispatcher_->PressX();
    pressY = dispatcher_->PressY();
    dispatcher_->SetPress(kFarPress, kFarPress);
  }
  if (PointerListener* listener = pointerListeners_[kDispatcherSlot]) listener->OnLeftUp(origin);
  for (size_t i = kDispatcherSlot + 1; i < pointerListeners_.size(); ++i) {
    PointerListener* listener = pointerListeners_[i];
    if (!listener) continue;
    if (dispatcher_) dispatcher_->SetPress(kFarPress, kFarPress);
    // Emptied first: the capture's release may look for its slot.
    pointerListeners_[i] = nullptr;
    listener->OnLeftUp(origin);
  }
  if (dispatcher_) dispatcher_->SetPress(pressX, pressY);
}

// ---- The focus.

void GuiApplication::RegisterFocusView(CView& view, bool enabled) {
  for (KeyListener* listener : keyListeners_) {
    if (listener) listener->Register(view, enabled);
  }
}

void GuiApplication::FocusFirst() {
  for (KeyListener* listener : keyListeners_) {
    if (listener) listener->FocusFirst();
  }
}

void GuiApplication::ClearFocus() {
  for (KeyListener* listener : keyListeners_) {
    if (listener) listener->Clear();
  }
}

void GuiApplication::SetFocus(CView& view) {
  for (KeyListener* listener : keyListeners_) {
    if (listener) listener->SetFocus(view);
  }
}

void GuiApplication::EnsureFocus() {
  for (KeyListener* listener : keyListeners_) {
    if (listener) listener->EnsureFocus();
  }
}
