// The three fixed pages around the setup proper. The front page: "Start", a notice and a strip of five large
// buttons (enter setup, continue booting, the built-in shell, the boot-order page, the BBS menu page), which the user
// may drag into another order that `FPLayoutOrder` keeps. The boot-order page: the options of BootOrder as a strip
// that the user drags into a new order, kept pending until its way back asks "Save configuration and exit?". The
// BBS menu page: every bootable device as a button that boots it at once. Each page is built once for each run of
// the graphical setup; the two lists are filled again each time their page is shown.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "gui/needs/pages.h"
#include "gui/nodes/style_table.h"
#include "pages/front/boot_list.h"
#include "uefi/status.h"
#include "uefi/variable.h"
#include "widgets/layout/page_layout.h"

class PendingBootOrder;
class SetupTree;

// The front page's icon order: one u16 an icon, each the index of the icon's record in the page's layout table, in
// the order shown.
inline constexpr Variable kFrontPageLayoutOrder{u"FPLayoutOrder", "4DB88A62-6721-47A0-9082-280B00323594"_guid};

// What the pages need of the setup around them.
class FrontPagesNeeds {
 public:
  virtual SetupTree& Tree() = 0;
  virtual StyleScale Scale() = 0;
  // The pages' own values: the front page's strip shows `tokens` and stores a drag into it, the boot-order strip
  // stores its drag into `order`.
  virtual PageOwnValues& OwnValues() = 0;
  virtual BootOptions& BootOptionRecords() = 0;
  virtual std::vector<uint8_t> CachedBootOrder() = 0;
  virtual PendingBootOrder& PendingOrder() = 0;
  // The flat boot list that the BBS menu page shows: its length and its entries' names (null past the end).
  virtual size_t BootEntryCount() = 0;
  virtual const String* BootOptionName(size_t entry) = 0;
  // A new string of the setup's own package, in every language.
  virtual StringId NewString(StringView text) = 0;
  // ---- The front page's buttons.
  virtual void EnterSetup() = 0;
  virtual void LeaveSetup() = 0;
  // Boots the built-in shell; the screen is put back when it returns.
  virtual void LaunchShell() = 0;
  // ---- The ways back of the two pages: the confirm dialog's "Save configuration and exit?".
  virtual void AskBootOrderBack() = 0;
  virtual void AskBbsMenuBack() = 0;

 protected:
  ~FrontPagesNeeds() = default;
};

class FrontPages {
 public:
  explicit FrontPages(FrontPagesNeeds& needs);
  FrontPages(const FrontPages&) = delete;
  FrontPages& operator=(const FrontPages&) = delete;
  ~FrontPages();

  // ---- The builders.
  void FrontPageBuild();
  void BootOrderPageBuild();
  void BbsMenuPageBuild();
  SetupTreeNode* FrontRoot() const { return front_.Root(); }
  SetupTreeNode* BootOrderRoot() const { return bootOrder_.Root(); }
  SetupTreeNode* BbsMenuRoot() const { return bbsMenu_.Root(); }

  // ---- Showing the pages.
  void FrontPageShow();
  void BootOrderPageShow();
  void BbsMenuPageShow();

  // Writes the front page's icon order as `FPLayoutOrder`, when the page was built.
  void FrontPageOrderSave();
  // The boot-order page's list (re)filled from the cached BootOrder; EFI_NOT_FOUND without one.
  Status BootOrderListBuild();
  // The boot-order strip was dragged: its options' new order, kept in the own values, becomes the pending BootOrder.
  void BootOrderDragged();

  // ---- The buttons' handlers.
  void EnterSetup() { needs_.EnterSetup(); }
  void LeaveSetup() { needs_.LeaveSetup(); }
  void LaunchShell() { needs_.LaunchShell(); }
  void AskBootOrderBack() { needs_.AskBootOrderBack(); }
  void AskBbsMenuBack() { needs_.AskBbsMenuBack(); }

  // Frees the pages, as the setup's end does.
  void PagesFree(SetupTree& tree);

 private:
  void BbsMenuListBuild();

  FrontPagesNeeds& needs_;
  BuiltPage front_;
  BuiltPage bootOrder_;
  BuiltPage bbsMenu_;
  ListEntries bootList_;
  ListEntries bbsList_;
  // The front page was built: its icon order lies in the own values' tokens.
  bool orderLoaded_ = false;
};

// The icon order to show: `stored` when it names every icon record of `icons` exactly once, else the table's own.
std::vector<uint16_t> FrontPageIconOrder(std::optional<std::span<const uint16_t>> stored,
                                         std::span<const uint16_t> icons);
