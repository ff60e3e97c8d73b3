// The one-time boot menu at POST: the flat boot list that the graphical menu and the BBS menu page show, and the
// boot of the entry chosen there, followed by every other entry that is switched on.
#pragma once

#include <vector>

#include "engine/boot/order/order_rows.h"

struct BbsPopupEntry {
  const String* name = nullptr;
  uint32_t number = 0;
};

class BootMenu {
 public:
  BootMenu(BootOptions& options, OrderRows& rows, BootMenuNeeds& needs)
      : options_(options), rows_(rows), needs_(needs) {}
  BootMenu(const BootMenu&) = delete;

  // The menu at POST: builds the list, offers it with "Enter Setup" after the entries, and then fires the boot-menu
  // hot-key hook, which boots the choice. EFI_ACCESS_DENIED when the access level may not use it.
  Status BootMenuRun();
  // Called before the list is shown; fails only when the variable cache cannot be rebuilt.
  Status BbsPopupListBuild();
  // Boots the chosen entry unless "Enter Setup" was chosen, then every other entry that is switched on. A cancelled
  // menu leaves no choice, and then only entries that are switched on run.
  void BootMenuBootSelection();

  const std::vector<BbsPopupEntry>& entries() const { return entries_; }
  void Select(uint16_t entry) { selection_ = entry; }
  void SelectionCancel() { selection_.reset(); }

 private:
  // Offers the list; a confirmed entry becomes the choice, "Enter Setup" sets the hand-over's flag, and a cancelled
  // or failed popup leaves no choice.
  void BootMenuPopup();

  BootOptions& options_;
  OrderRows& rows_;
  BootMenuNeeds& needs_;
  std::vector<BbsPopupEntry> entries_;
  std::optional<uint16_t> selection_;
};

inline constexpr size_t kBootMenuRows = 31;
inline constexpr size_t kBootMenuColumns = 100;
