// The engine state that says whether a driver is being called: the two flags under which Form Browser 2's
// BrowserCallback serves requests, and the stack of contexts that tells it which variable store is meant.
#pragma once

#include <array>

#include "forms/setup_data.h"
#include "uefi/scope.h"

// The package list and engine variable of a ConfigAccess or Config Routing exchange.
struct CallbackContext {
  HiiHandle hii = nullptr;
  VariableIndex variable = 0;
};

class CallbackState {
 public:
  // How deep exchanges may nest: a driver's callback may reach the engine, which may call a driver again.
  static constexpr size_t kContextLimit = 10;

  // Set while a ConfigAccess callback, an ExtractConfig or RouteConfig exchange or an action's routing runs.
  bool callbackInProgress = false;
  // Set around a callback and around a whole pass of callbacks.
  bool callbackPassActive = false;

  // Whether BrowserCallback may serve a request now.
  bool InsideCall() const { return callbackInProgress || callbackPassActive; }

  // EFI_OUT_OF_RESOURCES when the stack is full: the caller then does not make its call.
  Status CallbackContextPush(HiiHandle hii, VariableIndex variable);
  void CallbackContextPop();
  // {null, 0} when no exchange runs.
  CallbackContext Current() const { return depth_ ? contexts_[depth_ - 1] : CallbackContext{}; }
  size_t Depth() const { return depth_; }

 private:
  std::array<CallbackContext, kContextLimit> contexts_{};
  size_t depth_ = 0;
};

// Sets a flag for the length of a scope and gives it back its old value, so that nested users leave it set.
using FlagScope = ScopedValue<bool>;

// A pushed context, popped when the scope ends.
class [[nodiscard]] ContextScope {
 public:
  ContextScope(CallbackState& state, HiiHandle hii, VariableIndex variable)
      : state_(state), status_(state.CallbackContextPush(hii, variable)) {}
  ContextScope(const ContextScope&) = delete;
  ~ContextScope() {
    if (Succeeded(status_)) state_.CallbackContextPop();
  }

  Status status() const { return status_; }

 private:
  CallbackState& state_;
  Status status_;
};
