#include "pages/exit/exit_commit.h"

#include "uefi/debug.h"

Status GuiExitCommit(ChangeLogText& log, ExitCommitNeeds& needs) {
  if (needs.FromBriskPage()) needs.BriskChoicesApply();
  if (const std::optional<Bytes> records = needs.PinboardRecords()) {
    // No records give a size of 0, which deletes the variable.
    if (const Status written = kPinList.Write(kVariableNvBootRuntime, *records); Failed(written)) {
      DebugPrint("Setup: the Pinboard list was not stored: %r", written);
    }
  }
  needs.FrontPageOrderSave();
  if (const Status saved = needs.SaveChangesGraphical(); Failed(saved)) {
    DebugPrint("Setup: the settings were not saved: %r", saved);
    // A no-submit-if has shown its own message.
    if (saved != EFI_ABORTED) needs.SaveFailedNotice(saved);
    return saved;
  }
  log.Store();
  needs.QuitAndReset();
  return EFI_SUCCESS;
}
