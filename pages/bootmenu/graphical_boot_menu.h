// The boot menu inside setup: F8 on the Brisk page (when the board allows it) or the page's boot-menu button opens a
// popup with the enabled entries of the boot list, and picking one boots it at once. When the boot attempt returns,
// the screen comes back as it was and setup goes on.
#pragma once

#include <vector>

#include "gui/nodes/style_table.h"
#include "uefi/status.h"
#include "widgets/layout/page_layout.h"

class SetupTree;

// What the boot menu needs of the setup around it.
class BootMenuPopupNeeds {
 public:
  virtual SetupTree& Tree() = 0;
  virtual StyleScale Scale() = 0;
  // The engine's flat boot list: one entry for each boot option and one for each legacy device.
  virtual size_t BootEntryCount() = 0;
  virtual bool BootEntryIsDisabled(size_t entry) = 0;
  virtual String BootEntryName(size_t entry) = 0;
  virtual Status BootLaunchEntry(size_t entry) = 0;
  // The board lets F8 open the menu, and the Brisk page is on the screen.
  virtual bool BootMenuKeyAllowed() = 0;
  // Keeps a copy of the screen and takes the pointer off before a boot; puts both back when the boot returns.
  virtual void ScreenKeep() = 0;
  virtual void ScreenRestore() = 0;
  virtual void MessageOk(StringId title, StringId message) = 0;
  // The work page with its work item, or with no focus.
  virtual void ShowWorkPage(bool withItem) = 0;

 protected:
  ~BootMenuPopupNeeds() = default;
};

class GraphicalBootMenu {
 public:
  explicit GraphicalBootMenu(BootMenuPopupNeeds& needs);
  GraphicalBootMenu(const GraphicalBootMenu&) = delete;
  ~GraphicalBootMenu();

  // F8.
  void BootMenuHotKey();
  // Also the Brisk page's boot-menu button.
  void BootMenuOpen();
  // The list's callback: its rows, a key that it did not use, or the picked row.
  void BootMenuListEvent(uint64_t code);
  // Cancel, and Escape in the list: back to the work page, with no focus.
  void BootMenuCancel() { needs_.ShowWorkPage(false); }

  const BuiltPage& Popup() const { return popup_; }
  // The boot-list entry of a listed row: the rows skip the entries that are disabled.
  std::optional<size_t> EntryOfRow(size_t row) const;
  void PageFree(SetupTree& tree) { popup_.TreePageFree(tree); }

 private:
  Result<BuiltPage> BootMenuBuild();
  void Fill();
  void Boot(size_t entry);

  BootMenuPopupNeeds& needs_;
  BuiltPage popup_;
  OwnListData rows_;
  std::vector<String> names_;
  // By boot-list entry, as the list was filled: disabled and so not listed.
  std::vector<bool> hidden_;
};
