// What the "Save & reset" popup's Ok does: hand the Brisk page's pending choices to the engine, write the Pinboard
// list and the front page's order, save every setup variable, and only when that save went through, store the change
// log and end setup with a reset. A refused or failed save keeps setup open with the user's edits.
#pragma once

#include <optional>

#include "pages/exit/event_log.h"
#include "uefi/status.h"

inline constexpr Variable kPinList{u"PinList", kBoardFeatureVendor};

// What the commit needs of the pages and the engine around it, which other units own.
class ExitCommitNeeds {
 public:
  // The page that the popup returns to is the Brisk page.
  virtual bool FromBriskPage() = 0;
  // The Brisk page's pending tuning profile and dragged boot priority go into the engine's cache.
  virtual void BriskChoicesApply() = 0;
  // The Pinboard's records as `PinList` stores them; none when there is no Pinboard table.
  virtual std::optional<Bytes> PinboardRecords() = 0;
  virtual void FrontPageOrderSave() = 0;
  // Every engine variable; EFI_ABORTED when a no-submit-if held and the user was told so.
  virtual Status SaveChangesGraphical() = 0;
  // Tells the user that the save failed and that the edits are still there (`Str::SaveFailed`).
  virtual void SaveFailedNotice(Status failure) = 0;
  // Ends the main loop, and setup resets the machine.
  virtual void QuitAndReset() = 0;

 protected:
  ~ExitCommitNeeds() = default;
};

// Writes `PinList` from the Pinboard's records, when there is a Pinboard table.
void PinboardStore(ExitCommitNeeds& needs);
// Saves every engine variable; a failure is shown to the user (a no-submit-if has shown its own message) and
// returned, with the edits kept.
Status SaveOrTell(ExitCommitNeeds& needs);
// Everything that a save which ends setup stores: the Brisk page's pending choices, the Pinboard, the front page's
// order, then every engine variable, as `SaveOrTell`.
Status SettingsCommit(ExitCommitNeeds& needs);

// The Ok handler's work; the save's failure when setup stays open.
Status GuiExitCommit(ChangeLogText& log, ExitCommitNeeds& needs);
