// What the graphical framework needs of the setup's pages, which lie above it: the page builders that the graphical
// entry runs, the pages' state that the setup tree and the main loop read, and the rows of the Advanced page that
// package-list changes touch. The pages implement `GuiPageNeeds` and hand it to the graphical entry; more joins it
// with the units that call it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "uefi/base.h"
#include "uefi/hii_config.h"
#include "uefi/runtime_services.h"
#include "uefi/simple_text_input.h"
#include "uefi/status.h"

struct SetupTreeNode;
struct GuiItem;

// The values that the page builders keep for their own items: the tree shows them and stores the user's edits into
// them. The pages own one of these and hand it to the tree's values and events.
struct PageOwnValues {
  // A text field of a page, with the most characters it holds.
  struct TextField {
    String text;
    uint16_t limit = 0;
  };
  static constexpr size_t kTextFields = 4;
  static constexpr size_t kValueSlots = 16;

  std::array<TextField, kTextFields> texts;
  // The date and time that the date/time dialog edits.
  Time dateTime{};
  // The small numbers of the byte pages' fields.
  std::array<uint16_t, kValueSlots> slots{};
  // The token list of a reordering dialog, one u16 for each token.
  std::vector<uint16_t> tokens;
  // The boot order as the boot-order dialog last left it.
  std::vector<uint8_t> order;
  // A text that a page hands over for its item to show as it stands.
  String kept;
};

// How far the pages show the path of the page they are on: while `on`, paths deeper than `depth` are cut.
struct PagePathLimit {
  bool on = false;
  uint32_t depth = 0;
};

class GuiPageNeeds {
 public:
  // The fixed pages, built once for each entry into setup.
  virtual void FrontPageBuild() = 0;
  virtual void BootOrderPageBuild() = 0;
  virtual void BbsMenuPageBuild() = 0;
  // Their roots; null while a page is not built.
  virtual SetupTreeNode* FrontPageRoot() { return nullptr; }
  virtual SetupTreeNode* BootOrderPageRoot() { return nullptr; }
  virtual SetupTreeNode* BbsMenuPageRoot() { return nullptr; }
  virtual void AdvPageBuild() = 0;
  virtual SetupTreeNode* AdvPageRoot() = 0;
  // The Advanced page's rows of engine pages, and whether a row waits for its removal.
  virtual std::span<SetupTreeNode* const> AdvPageNodes() = 0;
  virtual bool AdvPageExcluded(const SetupTreeNode& row) = 0;
  // The Brisk page's board information and strings.
  virtual void BoardInfoInit() = 0;
  virtual void BriskPageSetInfoStrings() = 0;
  // Loads the Pinboard list or makes the default favourites, then starts the Pinboard.
  virtual void FavLoadOrDefault() = 0;
  virtual void FavInit() = 0;

  // Frees a page tree built from a layout table, children first.
  virtual void TreePageFree(SetupTreeNode* root) = 0;
  // Re-reads the values shown on the pages.
  virtual void GuiPagesRefresh() = 0;
  // Rebuilds the Brisk page's dynamic parts and shows it.
  virtual void BriskPageRefresh() = 0;
  // The Advanced page's refresh tick: the hardware monitor's next reading.
  virtual void AdvHeaderNextInfoItem() = 0;
  // The Brisk page's root once built, and its refresh tick for one of its items.
  virtual SetupTreeNode* BriskPageRoot() = 0;
  virtual void BriskPageNextInfoItem(GuiItem& item) = 0;

  // ---- The Advanced page, which every entry opens on its start tab.
  // The page node of the tab that shows `form`, else of the first tab; null without tabs.
  virtual SetupTreeNode* AdvStartTab(FormId form) = 0;
  // Hides the view of every page node of the Advanced page, before one of them is shown.
  virtual void FavRowsRefresh() = 0;
  // The top bar marks the tab of `form` as the one shown.
  virtual void AdvTopBarActivate(FormId form) = 0;
  // The item that the Advanced page focuses when the user comes back from the Brisk page.
  virtual void AdvancedReturnItemSet(GuiItem* item) = 0;
  // The item that the Advanced page's handlers activated last: the focus when the page is shown again after the
  // language changed.
  virtual GuiItem* AdvLastItem() = 0;

  // The Advanced page's row of an engine page: found (null when none), or made and shown.
  virtual SetupTreeNode* FavRowFindByControl(uint32_t pageIndex) = 0;
  virtual SetupTreeNode* FavRowShow(uint32_t pageIndex) = 0;
  // Rows for the pages [first, end) of a package list parsed while setup runs.
  virtual void FavListBuild(uint32_t firstPage, uint32_t endPage) = 0;

  // A key that no widget took, while no modal dialog holds the keys (or F12 at any time): the function keys and
  // ESC act on the whole screen.
  virtual void HotKeyDispatch(ScanCode scan, char16_t character, uint32_t shiftState) = 0;
  // A control asked for an action by its code: the action table's entry of that code, when there is one.
  virtual void ActionTableRun(uint16_t code) = 0;
  // The date and time dialog's root while it has been built, which the page's refresh tick reaches.
  virtual SetupTreeNode* DateTimeDialogRoot() = 0;

  // A button of the confirm dialog was pressed: a yes runs the action table's entry of `action` (saving, leaving,
  // the defaults, a reset).
  virtual void ConfirmAction(uint32_t action, bool accepted) = 0;

 protected:
  ~GuiPageNeeds() = default;
};
