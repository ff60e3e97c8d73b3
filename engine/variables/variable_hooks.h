// The extension hooks that the variable units fire, and the setup state that they flag for others.
#pragma once

class VariableHooks {
 public:
  virtual ~VariableHooks() = default;

  virtual void HookValueChanged() = 0;
  virtual void HookDefaultsPrepared() = 0;
  virtual void HookUserDefaultsRestored() = 0;
};

class SetupStateFlags {
 public:
  virtual ~SetupStateFlags() = default;

  // The page on the screen shows a value that has changed under it.
  virtual void MarkPageForRedraw() = 0;
  // The machine is reset when setup ends.
  virtual void SetResetPending() = 0;
};
