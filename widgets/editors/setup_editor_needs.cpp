#include "widgets/editors/setup_editor_needs.h"

#include "gui/controls/root_control.h"
#include "gui/setup/graphical_setup.h"

void SetupEditorNeeds::ShowRangeError(GuiItem* item) {
  // The page may have been replaced while the box ran; it is read only once the box has ended.
  confirm_.DlgMessageBoxRun({.title = editor_strings::kError, .message = editor_strings::kInvalidInputRange}, kBoxOk);
  if (SetupTreeNode* shown = tree_.LastShown()) tree_.ShowPage(shown, item);
}

GopOverlay* SetupEditorNeeds::Overlay() { return setup_ ? setup_->Overlay() : nullptr; }

GopOverlay* SetupEditorNeeds::EnableOverlay() {
  GopOverlay* overlay = Overlay();
  CView* page = setup_ ? setup_->PageHolderView() : nullptr;
  if (!overlay || !page) return nullptr;
  CControl* cursor = RootControlGet().Cursor();
  if (Failed(overlay->Enable(*page, cursor ? cursor->GetView() : nullptr))) return nullptr;
  return overlay;
}
