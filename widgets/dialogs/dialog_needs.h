// What the graphical dialogs need of the setup around them: the setup tree that shows their pages, the application
// object whose modal loop they run, the program's strings, the cursor, and the pages' actions that the confirm
// dialog's buttons start, and the pages' own values that a dialog's entry field edits. The graphical entry's glue
// implements it; tests give their own.
#pragma once

#include <cstdint>

#include "gui/app/application.h"
#include "gui/needs/pages.h"
#include "gui/nodes/style_table.h"
#include "gui/tree/setup_tree.h"
#include "uefi/base.h"
#include "uefi/status.h"

class DialogNeeds {
 public:
  virtual SetupTree& Tree() = 0;
  virtual GuiApplication& App() = 0;
  // The factors from the 1024 x 768 design to the screen.
  virtual StyleScale Scale() = 0;

  // A string of a package list in the platform language; of the program's own package for a null handle.
  virtual Result<String> GetString(HiiHandle hii, StringId id) = 0;
  // Sets `text` in every language of the program's own package under `id`, as a new string when `id` is 0, and
  // gives the id it now has.
  virtual StringId UpdateString(StringId id, StringView text) = 0;

  // The pages' own values, where the text-input dialog's field keeps what the user typed.
  virtual PageOwnValues& OwnValues() = 0;

  // The cursor is hidden while a progress box is up.
  virtual void PointerVisible(bool visible) = 0;
  // A button of the confirm dialog was pressed for one of the pages' actions (saving, leaving, the defaults).
  virtual void ConfirmAction(uint32_t action, bool accepted) = 0;

 protected:
  ~DialogNeeds() = default;
};
