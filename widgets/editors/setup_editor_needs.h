// The editors' needs as the graphical setup meets them: an entry out of range is refused with the confirm dialog's
// message box ("ERROR", "Invalid Input Range", Ok only), after which the setup tree shows the page that was shown last
// with the field focused again; the on-screen input is the setup's graphics overlay, brought up under the page view.
#pragma once

#include "gui/tree/setup_tree.h"
#include "widgets/dialogs/confirm_dialog.h"
#include "widgets/editors/editor_needs.h"

class GuiSetup;

// The program's own strings of the range error.
namespace editor_strings {
inline constexpr StringId kError = confirm_strings::kError;
inline constexpr StringId kInvalidInputRange = 74;
}  // namespace editor_strings

class SetupEditorNeeds final : public EditorNeeds {
 public:
  // `setup` gives the overlay; without it the editors offer no on-screen input.
  SetupEditorNeeds(ConfirmDialog& confirm, SetupTree& tree, GuiSetup* setup)
      : confirm_(confirm), tree_(tree), setup_(setup) {}

  void ShowRangeError(GuiItem* item) override;
  GopOverlay* EnableOverlay() override;
  GopOverlay* Overlay() override;

 private:
  ConfirmDialog& confirm_;
  SetupTree& tree_;
  GuiSetup* setup_;
};
