#include "pages/exit/exit_commit.h"

#include "uefi/debug.h"

void PinboardStore(ExitCommitNeeds& needs) {
  const std::optional<Bytes> records = needs.PinboardRecords();
  if (!records) return;
  // No records give a size of 0, which deletes the variable.
  if (const Status written = kPinList.Write(kVariableNvBootRuntime, *records); Failed(written)) {
    DebugPrint("Setup: the Pinboard list was not stored: %r", written);
  }
}

Status SaveOrTell(ExitCommitNeeds& needs) {
  const Status saved = needs.SaveChangesGraphical();
  if (Succeeded(saved)) return saved;
  DebugPrint("Setup: the settings were not saved: %r", saved);
  if (saved != EFI_ABORTED) needs.SaveFailedNotice(saved);
  return saved;
}

Status SettingsCommit(ExitCommitNeeds& needs) {
  if (needs.FromBriskPage()) needs.BriskChoicesApply();
  PinboardStore(needs);
  needs.FrontPageOrderSave();
  return SaveOrTell(needs);
}

Status GuiExitCommit(ChangeLogText& log, ExitCommitNeeds& needs) {
  TRY(SettingsCommit(needs));
  log.Store();
  needs.QuitAndReset();
  return EFI_SUCCESS;
}
