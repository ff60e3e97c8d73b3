#include "pages/actions/setup_actions.h"

#include "engine/mappings/load_defaults_hook.h"
#include "engine/setup_engine.h"
#include "gui/app/application.h"
#include "gui/setup/graphical_setup.h"
#include "pages/bootmenu/graphical_boot_menu.h"
#include "pages/brisk/brisk_page.h"
#include "pages/exit/change_log_popups.h"
#include "pages/fans/fan_page.h"
#include "pages/front/front_pages.h"
#include "pages/info/system_tuning.h"
#include "pages/popups/setting_popups.h"
#include "uefi/debug.h"

namespace {

// A step whose page is not part of this build: it is logged, and nothing else happens.
void NotBuilt(const char* what) { DebugPrint("Setup: %a is not part of this build", what); }

}  // namespace

SetupActions::SetupActions(SetupEngine& engine, GuiSetup& setup, GuiWidgetNeeds& dialogs, ExitCommitNeeds& commit,
                           ChangeLogPopups& changeLog, SystemTuning& tuning, FanPage& fanPage,
                           PinSearchPages& pinSearch, SettingPopups& popups, GraphicalBootMenu& bootMenu,
                           FrontPages& front, BriskPage& brisk)
    : engine_(engine),
      setup_(setup),
      dialogs_(dialogs),
      commit_(commit),
      changeLog_(changeLog),
      tuning_(tuning),
      fanPage_(fanPage),
      pinSearch_(pinSearch),
      popups_(popups),
      bootMenu_(bootMenu),
      front_(front),
      brisk_(brisk),
      hooks_(engine, engine.hooks()),
      userDefaults_(engine.setupData(), engine.variableCache(), hooks_, engine.stateMarks()) {}

SetupPageKind SetupActions::KindOf(const SetupTreeNode* node) {
  if (node && node == AdvPageRoot()) return SetupPageKind::Advanced;
  if (node && node == front_.FrontRoot()) return SetupPageKind::Front;
  if (node && node == front_.BootOrderRoot()) return SetupPageKind::BootOrder;
  if (node && node == front_.BbsMenuRoot()) return SetupPageKind::BbsMenu;
  if (node && node == brisk_.Root()) return SetupPageKind::Brisk;
  return SetupPageKind::Other;
}

void SetupActions::ShowWork(GuiItem* focus) {
  SetupTree& tree = setup_.Tree();
  tree.ShowPage(tree.CurrentRoot(), focus);
}

// ---- The dialogs.

void SetupActions::ConfirmDialogOpen(const MsgBoxRecord& message, ExitAction code) {
  SetupTreeNode* root = dialogs_.DlgConfirmRoot();
  if (!root) return;
  dialogs_.DlgConfirmSetup(message, static_cast<uint32_t>(code));
  setup_.Tree().ShowPage(root, nullptr);
}

void SetupActions::SaveResetPopupOpen() { changeLog_.SaveResetPopupOpen(); }

void SetupActions::FlashUtilityEnter() {
  if (GuiUpdateNeeds* update = setup_.Update()) return update->FlashUtilityEnter();
  NotBuilt("the update utility");
}

// ---- The pages.

SetupPageKind SetupActions::WorkPageKind() { return KindOf(setup_.Tree().CurrentRoot()); }
SetupPageKind SetupActions::DisplayedPageKind() { return KindOf(setup_.Tree().LastShown()); }

void SetupActions::WorkPageShow() { ShowWork(setup_.Tree().CurrentFocusItem()); }

// The Advanced page comes back with the item that it is to be shown with (the tab of its page, or its own item),
// another page with the work item.
void SetupActions::WorkPageShowReloaded() {
  SetupTree& tree = setup_.Tree();
  SetupTreeNode* work = tree.CurrentRoot();
  if (!work || work != AdvPageRoot()) return WorkPageShow();
  GuiPageNeeds* pages = setup_.Pages();
  GuiItem* focus = pages ? pages->AdvLastItem() : nullptr;
  tree.ShowPage(work, focus ? focus : work->item.get());
}

// Without a front page setup stays on the page it was on.
void SetupActions::FrontPageMakeWork() {
  if (!front_.FrontRoot()) return WorkPageShow();
  front_.FrontPageShow();
}
void SetupActions::FrontPageShow() {
  SetupTreeNode* root = front_.FrontRoot();
  if (!root) return WorkPageShow();
  setup_.Tree().ShowPage(root, root->item.get());
}
void SetupActions::BootOrderPageShow() {
  if (!front_.BootOrderRoot()) return WorkPageShow();
  front_.BootOrderPageShow();
}
void SetupActions::BbsMenuPageShow() {
  if (!front_.BbsMenuRoot()) return WorkPageShow();
  front_.BbsMenuPageShow();
}

SetupTreeNode* SetupActions::FanPageRoot() { return fanPage_.Root(); }

SetupTreeNode* SetupActions::AdvPageRoot() {
  GuiPageNeeds* pages = setup_.Pages();
  return pages ? pages->AdvPageRoot() : nullptr;
}

void SetupActions::TreeMarkChanged(SetupTreeNode& root) { setup_.Tree().MarkChanged(root); }
void SetupActions::TreeRefreshAllPages() { setup_.Tree().RefreshAllPages(); }
void SetupActions::GuiPrepareExitMenu() { setup_.GuiPrepareExitMenu(); }

// ---- The engine.

Status SetupActions::DiscardChanges() {
  SetupEngine::FormUnits* forms = engine_.forms();
  return forms ? forms->save.DiscardChanges() : EFI_NOT_READY;
}

void SetupActions::HookLoadDefaults() {
  HookCallArgs2(engine_, engine_.hooks().loadDefaults, LoadDefaultsHook, engine_.variableCache().VarCacheStd(), 0);
}

bool SetupActions::ResetPending() {
  SetupEngine::FormUnits* forms = engine_.forms();
  return forms && forms->save.setupResetRequired;
}
void SetupActions::SetResetPending(bool pending) {
  if (SetupEngine::FormUnits* forms = engine_.forms()) forms->save.setupResetRequired = pending;
}
bool SetupActions::SavedDuringSetup() {
  SetupEngine::FormUnits* forms = engine_.forms();
  return forms && forms->save.setupChangesSaved;
}
void SetupActions::SetSavedDuringSetup(bool saved) {
  if (SetupEngine::FormUnits* forms = engine_.forms()) forms->save.setupChangesSaved = saved;
}

void SetupActions::Quit() { GuiAppGet().Quit(); }

void SetupActions::LanguageSnapshotTake() { setup_.LanguageSnapshotTake(); }
void SetupActions::LanguageFromStored() { setup_.TreeLinks().AdoptCachedLanguage(); }

std::vector<uint8_t> SetupActions::CachedBootOrder() {
  Result<PoolBuffer> cached = engine_.variableCache().VarCacheGetCopy(engine_variable::kBootOrder);
  if (!cached) return {};
  return std::vector<uint8_t>(cached->begin(), cached->end());
}

// The variable is written and read back into the cache: a later save of every variable, which writes BootOrder
// from the cache, keeps the new order.
Status SetupActions::BootOrderWrite(Bytes order) {
  return engine_.variableCache().VarWriteByIndex(engine_variable::kBootOrder, order);
}

void SetupActions::TuningProfileSync() { tuning_.TuningProfileSync(); }
void SetupActions::BriskDefaultsShow() { brisk_.BriskDefaultsShow(); }
SetupTreeNode* SetupActions::BriskPageRoot() { return brisk_.Root(); }

void SetupActions::BriskBootOrderTake() {
  std::optional<std::vector<uint8_t>> order = actions_.PendingOrder().Take(CachedBootOrder());
  if (!order) return;
  // The cache takes BootOrder one row at a time, each row's option trading places with the one that held it: so the
  // rows are set from the first, and each ends with its dragged option.
  VariableCache& cache = engine_.variableCache();
  Status set = EFI_SUCCESS;
  for (uint32_t at = 0; at + 1 < order->size() && Succeeded(set); at += sizeof(uint16_t))
    set = cache.VarCacheSetValue(engine_variable::kBootOrder, at, Bytes(*order).subspan(at, sizeof(uint16_t)));
  if (Succeeded(set) && CachedBootOrder() != *order) set = EFI_ABORTED;
  DebugPrint("Setup: the dragged boot priority goes into the cached BootOrder: %r", set);
}

// ---- The hot keys of later pages.

// F3 opens the Pinboard from the Advanced page only.
void SetupActions::PinHotKey() {
  if (DisplayedPageKind() == SetupPageKind::Advanced) pinSearch_.PinPageOpen();
}
// F4 opens the lighting popup from the Advanced and Brisk pages only, F8 the boot menu from the Brisk page only.
void SetupActions::LumioHotKey() {
  const SetupPageKind shown = DisplayedPageKind();
  if (shown == SetupPageKind::Advanced || shown == SetupPageKind::Brisk) popups_.LumioHotKey();
}
void SetupActions::BootMenuHotKey() {
  if (DisplayedPageKind() == SetupPageKind::Brisk) bootMenu_.BootMenuHotKey();
}
// F9 opens Search from the Advanced and Brisk pages only.
void SetupActions::SearchHotKey() {
  const SetupPageKind shown = DisplayedPageKind();
  if (shown == SetupPageKind::Advanced || shown == SetupPageKind::Brisk) pinSearch_.SearchOpen();
}
void SetupActions::ScreenshotHotKey() {
  if (GuiUpdateNeeds* update = setup_.Update()) return update->ScreenshotHotKey();
  NotBuilt("the screenshot");
}
// F6 opens the fan page from the Advanced and Brisk pages only.
void SetupActions::FanPageHotKey() {
  const SetupPageKind shown = DisplayedPageKind();
  if (shown == SetupPageKind::Advanced || shown == SetupPageKind::Brisk) fanPage_.FanPageOpen();
}

void SetupActions::AdvancedReturnItemKeep() {
  if (GuiPageNeeds* pages = setup_.Pages()) pages->AdvancedReturnItemSet(setup_.Tree().CurrentFocusItem());
}
// The Brisk page's way back shows the Advanced page with the item that was kept when the user left it.
void SetupActions::AdvancedReturnItemRestore() {}
void SetupActions::BriskPageRefresh() {
  if (GuiPageNeeds* pages = setup_.Pages()) pages->BriskPageRefresh();
}
void SetupActions::BriskToAdvanced() { brisk_.BriskToAdvanced(); }
