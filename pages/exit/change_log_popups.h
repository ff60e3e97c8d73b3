// The two popups of the change log: "Save & reset", which lists what has changed since setup was entered and saves
// and resets on Ok, and "Last modified", which lists what the last good save stored. Both are rebuilt at every
// opening; their trees stay until the next opening frees them.
#pragma once

#include <span>
#include <vector>

#include "gui/nodes/style_table.h"
#include "pages/exit/change_list.h"
#include "pages/exit/exit_commit.h"
#include "widgets/layout/page_layout.h"

class SetupTree;

// What the popups need of the setup around them, beside what the commit needs.
class ChangeLogPopupNeeds : public ExitCommitNeeds {
 public:
  virtual SetupTree& Tree() = 0;
  virtual StyleScale Scale() = 0;
  virtual SetupEngine& Engine() = 0;
  // The values of the first entry, by variable index.
  virtual std::span<const std::vector<uint8_t>> SetupPrevValues() = 0;
  // Cancel: back to the page and item that the popup was opened from.
  virtual void PopupBackToMainPage() = 0;

 protected:
  ~ChangeLogPopupNeeds() = default;
};

class ChangeLogPopups {
 public:
  explicit ChangeLogPopups(ChangeLogPopupNeeds& needs);
  ChangeLogPopups(const ChangeLogPopups&) = delete;
  ~ChangeLogPopups();

  // Frees the popup's earlier tree, builds it anew and shows it, with the focus on Ok.
  void SaveResetPopupOpen();
  // The same for "Last modified", with no focus.
  void LastModifiedPopupOpen();

  const BuiltPage& SaveResetPopup() const { return saveReset_; }
  const BuiltPage& LastModifiedPopup() const { return lastModified_; }
  const ChangeLogText& Text() const { return log_; }

  // The list callbacks: only the request for rows does anything.
  void SaveResetPopupFillChanges(uint64_t code);
  void LastModifiedPopupFill(uint64_t code);
  // Ok of "Save & reset".
  void GuiExitCommit();
  void Cancel() { needs_.PopupBackToMainPage(); }

 private:
  Result<BuiltPage> Build(bool saveReset);
  static void RowsShow(OwnListData& list, const std::vector<String>& rows);

  ChangeLogPopupNeeds& needs_;
  ChangeLogText log_;
  BuiltPage saveReset_;
  BuiltPage lastModified_;
  OwnListData changes_;
  OwnListData stored_;
  std::vector<String> changeRows_;
  std::vector<String> storedRows_;
};
