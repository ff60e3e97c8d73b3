// What Form Browser 2 needs of the rest of the engine: the graphical setup that SendForm runs, the state of the
// POST hand-over around it, and the form-set check of a package list.
#pragma once

#include "forms/setup_data.h"

class SendFormHost {
 public:
  virtual ~SendFormHost() = default;

  // Whether the graphical setup runs now.
  virtual bool InSetup() const = 0;
  // The post-manager's message box, of the kind that has no buttons to choose from.
  virtual void ShowMessage(StringView title, StringView message) = 0;
  // Sets the console screen up as the POST screen does, when that has not happened yet.
  virtual void ConsoleScreenPrepare() = 0;
  // Whether the package list holds a form set.
  virtual bool HoldsFormSet(HiiHandle hii) = 0;

  // The POST hand-over's state that a SendForm keeps apart from its own run.
  virtual void VersionStringsRebuild() = 0;
  virtual void ConsoleInputReset() = 0;
  virtual bool SetupRequested() const = 0;
  virtual void SetSetupRequested(bool requested) = 0;
  virtual void PostTimerClose() = 0;

  virtual Status GuiSetupRun() = 0;

  // Whether a reset was asked for while the forms were shown; reading it clears it.
  virtual bool TakeResetRequest() = 0;
  virtual void PendingHiiNotificationsDrop() = 0;
};

// A legacy boot option that a device-order store names by its number, which a driver's write must not outlive.
class LegacySelection {
 public:
  virtual ~LegacySelection() = default;
  // Looks the selected legacy option up again by its number; false when it no longer exists.
  virtual bool LegacySelectionRefresh() = 0;
};
