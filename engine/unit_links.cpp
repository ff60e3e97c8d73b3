#include "engine/unit_links.h"

#include "uefi/debug.h"

void EngineCommitForms::ShowMessage(StringView title, StringView message) {
  DebugPrint("SetupUi: %s: %s", String(title), String(message));
}

void ParserSendForm::ShowMessage(StringView title, StringView message) {
  DebugPrint("SetupUi: %s: %s", String(title), String(message));
}

Status ParserSendForm::GuiSetupRun() {
  if (!browser_) return EFI_NOT_READY;
  parser_.SendFormScopeSet(SendFormScope{browser_->AcceptedHandles(), browser_->FormSetFilter()});
  // The graphical setup that parses the scope and shows it is not built into this driver.
  const Status status = EFI_UNSUPPORTED;
  parser_.SendFormScopeSet(std::nullopt);
  return status;
}
