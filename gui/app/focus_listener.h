// The focus manager as the application object's key listener: the pointer dispatcher makes one and registers it, so
// that keys and the focus requests of the application object reach the focus manager.
#pragma once

#include <utility>

#include "gui/app/listeners.h"
#include "gui/tree/focus_manager.h"

class FocusKeyListener final : public KeyListener {
 public:
  explicit FocusKeyListener(CFocusManager::QuitQuery quitting = nullptr) : focus_(std::move(quitting)) {}

  CFocusManager& Manager() { return focus_; }

  void OnKey(KeyAction action) override { focus_.OnKey(action); }
  void Register(CView& view, bool enabled) override { focus_.Register(view, enabled); }
  void FocusFirst() override { focus_.FocusFirst(); }
  void Clear() override { focus_.Clear(); }
  void SetFocus(CView& view) override { focus_.SetFocus(view); }
  void EnsureFocus() override { focus_.Ensure(); }
  CView* FocusedView() override { return focus_.FocusedView(); }
  CFocusManager* Focus() override { return &focus_; }

 private:
  CFocusManager focus_;
};
