#include "widgets/dialogs/gui_dialogs.h"

#include "uefi/system_table.h"

GuiDialogs::GuiDialogs(DialogNeeds& needs, PasswordNeeds& passwords, const SlideState* slides)
    : slides_(slides),
      runs_(needs),
      confirm_(needs, runs_, *this),
      popup_(needs, runs_, confirm_),
      progress_(needs, runs_),
      password_(needs, passwords, confirm_),
      input_(needs, runs_) {}

Status GuiDialogs::DlgMessageBoxText(const char16_t* title, const char16_t* message, uint8_t type, uint8_t* chosen) {
  return confirm_.DlgMessageBoxText(title, message, type, chosen);
}

Status GuiDialogs::GuiPostPopupSelect(HiiHandle hii, StringId title, StringId help, ControlPopupItem* items,
                                      uint16_t count, uint16_t* index) {
  return popup_.GuiPostPopupSelect(hii, title, help, items, count, index);
}

Status GuiDialogs::GuiPostProgress(uint8_t operation, const char16_t* title, const char16_t* message, const char16_t*,
                                   uint64_t percentage, void** box, BoxKeyRecord*) {
  if (!gSystem || !gSystem->conOut) return EFI_NOT_READY;
  runs_.SetSinglePass(true);
  const Status status = progress_.DlgProgressBox(operation, title, message, percentage, box);
  runs_.SetSinglePass(false);
  return status;
}

void GuiDialogs::PopupListRebuild(const GuiItem& item) {
  popup_.DlgPopupListBuild();
  popup_.DlgPopupListBindItem(item);
}

void GuiDialogs::OnDialogAction(DialogAction action, bool accepted) { password_.OnConfirmAnswer(action, accepted); }
