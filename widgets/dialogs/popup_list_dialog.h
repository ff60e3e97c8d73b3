// The popup-list dialog: a title, a hint and a list of strings over the dimmed page, with Ok and Cancel below. It
// is the post manager's control popup while setup runs. An entry is chosen by activating it in the list; Ok,
// Cancel and Escape close the dialog without a choice. The choice is mapped back to the caller's item by its
// position among the items shown, so items that share a string and hidden items between shown ones cannot mislead
// it, and a list of any length works.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "gui/needs/widgets.h"
#include "widgets/dialogs/confirm_dialog.h"
#include "widgets/dialogs/dialog_needs.h"
#include "widgets/dialogs/modal_run.h"
#include "widgets/layout/page_layout.h"

class PopupListDialog final : public ModalDialog {
 public:
  PopupListDialog(DialogNeeds& needs, ModalRuns& runs, ConfirmDialog& confirm);
  PopupListDialog(const PopupListDialog&) = delete;
  ~PopupListDialog();

  void DlgPopupListBuild();
  SetupTreeNode* Root() const { return page_.Root(); }
  // The list of every later build shows `item` (a control's value) in place of its own entries.
  void DlgPopupListBindItem(const GuiItem& item);
  // The list of the page as built shows no entries.
  void DlgPopupListClearItems() { list_.options.clear(); }

  // The post manager's control popup: success with the caller's index of the chosen item in `index`,
  // EFI_UNSUPPORTED when closed without a choice or when no item is shown, EFI_INVALID_PARAMETER without items or
  // `index`.
  Status GuiPostPopupSelect(HiiHandle hii, StringId title, StringId hint, ControlPopupItem* items, uint16_t count,
                            uint16_t* index);

  // The list reported an activated entry, Ok or Cancel was pressed.
  void OnChosen(uint64_t row);
  void OnClosed();

  void ShowAgain() override;

 private:
  // The caller's positions of the items shown, in list order; items of token 1 are marked hidden in its array.
  static std::vector<uint16_t> ShownItems(std::span<ControlPopupItem> items);
  void DlgPopupListSetTexts(StringId title, StringId hint);

  DialogNeeds& needs_;
  ModalRuns& runs_;
  ConfirmDialog& confirm_;
  BuiltPage page_;
  // The entries of the running dialog, which its list shows.
  std::vector<String> texts_;
  OwnListData list_;
  std::optional<GuiItem> bound_;
  std::optional<size_t> chosen_;
  // The title and hint that the running dialog shows.
  MsgBoxRecord shownTexts_;
  // Title and hint of the boxes at each depth, kept under tokens reused by later boxes.
  std::vector<MsgBoxRecord> textTokens_;
};
