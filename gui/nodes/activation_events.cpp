// The widget events that move between pages: a submenu opening its page, an activated own item confirming, going
// back or ending a dialog, and the ticks that refresh the readings of the page on the screen.

#include <algorithm>
#include <array>

#include "gui/nodes/control_nodes.h"
#include "gui/nodes/widget_events.h"

namespace {

// The titles and messages in the engine's own strings.
constexpr std::array<ConfirmMessage, 4> kConfirmMessages = {{
    {.title = 40, .message = 42},  // "Save & Exit Setup" / "Save configuration and exit?"
    {.title = 48, .message = 49},  // "Exit Without Saving" / "Quit without saving?"
    {.title = 43, .message = 45},  // "Save & reset" / "Save configuration and reset?"
    {.title = 72, .message = 73},  // "WARNING" / the secure-boot shell notice
}};

// What a yes of each confirmation runs, as the exit page's action table numbers them.
constexpr uint32_t kActionSaveAndExit = 15;
constexpr uint32_t kActionSaveAndExitToBoot = 24;
constexpr uint32_t kActionExitWithoutSaving = 2;

constexpr std::array<uint32_t, 5> kNotifyOnActivation = {0x41006, 0x41007, 0x41008, 0x1004C, 0x1004D};
constexpr uint32_t kOwnListRefreshItem = 0x10029;
constexpr uint64_t kListActivated = 0xFFFFFFFE;
constexpr uint32_t kOwnSaveAndExit = 0x10050;
constexpr uint32_t kOwnSaveAndExitToBoot = 0x10071;
constexpr uint32_t kOwnBack = 0x10014;
constexpr std::array<uint32_t, 6> kOwnDialogEnds = {0x1001B, 0x1001C, 0x1001E, 0x1002A, 0x10100, 0x10140};
constexpr uint32_t kOwnInfoLine = 0x10019;
constexpr uint32_t kOwnBriskInfoLine = 0x1001A;

// The engine page that a path limit of depth one goes back to.
constexpr FormId kPathRootForm = 10003;
// Pages 0 and 1 are the root and the advanced page itself: there is no page above them to go back to.
constexpr PageIndex kFirstChildPage = 2;

bool HasSubKind(const GuiItem& item, uint32_t subKind) { return static_cast<uint32_t>(item.subKind) == subKind; }

const Page* PageOf(const SetupTreeNode* node) {
  if (!node || !node->item) return nullptr;
  const auto* page = std::get_if<const Page*>(&node->item->data);
  return page ? *page : nullptr;
}

}  // namespace

const ConfirmMessage& ConfirmMessageOf(ConfirmKind kind) { return kConfirmMessages[static_cast<size_t>(kind)]; }

void WidgetEvents::ShowCurrentAgain() { tree_.ShowPage(tree_.CurrentRoot(), tree_.CurrentFocusItem()); }

void WidgetEvents::OnActivated(GuiItem& item) {
  if (const Control* control = item.EngineControl();
      control && item.kind == GuiItemKind::Engine &&
      (control->type == ControlType::Date || control->type == ControlType::Time))
    tree_.OnEngineRefresh();
  OwnItemData* own = item.OwnData();
  const auto sub = static_cast<uint32_t>(item.subKind);
  if (std::ranges::find(kNotifyOnActivation, sub) != kNotifyOnActivation.end()) {
    if (own && own->onEvent) own->onEvent(item, 0);
    return;
  }
  if (sub == kOwnListRefreshItem) {
    if (auto* const* list = std::get_if<OwnListData*>(&item.data); list && *list && (*list)->onValue)
      (*list)->onValue(item, kListActivated);
    return;
  }
  if (sub == kOwnSaveAndExit) return Confirm(ConfirmKind::SaveAndExit, kActionSaveAndExit);
  if (sub == kOwnSaveAndExitToBoot) return Confirm(ConfirmKind::SaveAndExit, kActionSaveAndExitToBoot);
  if (sub == kOwnBack) return OneParentBack();
  if (std::ranges::find(kOwnDialogEnds, sub) != kOwnDialogEnds.end()) {
    if (needs_.ModalDialogUp()) {
      needs_.ModalQuit();
    } else {
      ShowCurrentAgain();
    }
    return;
  }
  if (SetupTreeNode* popup = needs_.PopupListRoot(); popup && popup == tree_.LastShown()) {
    needs_.ClearDialogDone();
    needs_.ModalQuit();
    ShowCurrentAgain();
  }
}

void WidgetEvents::OneParentBack() {
  const Page* page = PageOf(tree_.CurrentTab());
  if (page && page->parent == kRootPage) {
    needs_.ClearPopupListItems();
    if (needs_.ModalDialogUp()) {
      needs_.ClearDialogDone();
      needs_.ModalQuit();
    }
    ShowCurrentAgain();
  }
  const PagePathLimit limit = needs_.PathLimit();
  if (limit.on && limit.depth == 1) {
    if (const Page* root = GuiFindPageRecord(engine_.Setup(), kPathRootForm)) needs_.OpenPage(root->index);
    return;
  }
  if (page && page->parent >= kFirstChildPage) {
    needs_.OpenPage(page->parent);
    return;
  }
  Confirm(ConfirmKind::ExitWithoutSaving, kActionExitWithoutSaving);
}

void WidgetEvents::OnTick(GuiItem& item, const WidgetEventValue& value) {
  const TickValue* tick = std::get_if<TickValue>(&value);
  if (tick && tick->value == kTickRefreshOn) tickRefresh_ = true;
  if (tick && tick->value == kTickRefreshOff) tickRefresh_ = false;
  SetupTreeNode* shown = tree_.LastShown();
  if (!shown) return;
  if (shown == needs_.AdvPageRoot()) {
    if (HasSubKind(item, kOwnBack) && tickRefresh_) {
      SetupTreeNode* tab = tree_.CurrentTab();
      if (tab && needs_.RefreshTimedValues(*tab))
        if (SetupTreeNode* root = tree_.CurrentRoot()) tree_.ApplyUpdates(*root);
    }
    if (HasSubKind(item, kOwnInfoLine)) needs_.AdvHeaderNextInfoItem();
  } else if (shown == needs_.BriskPageRoot()) {
    if (HasSubKind(item, kOwnInfoLine) || HasSubKind(item, kOwnBriskInfoLine)) needs_.BriskPageNextInfoItem(item);
  } else if (shown == needs_.DateTimeDialogRoot()) {
    if (OwnItemData* own = item.OwnData(); own && own->onEvent) own->onEvent(item, 0);
  }
}

void WidgetEvents::OnSubmenu(GuiItem& item, const Control& control) {
  const bool handled = needs_.SpecialAction(control, item);
  if (control.destinationPage == kNoPage) return;
  engine_.BackupValue(nullptr);
  if (!control.flags.callback) {
    if (!handled) needs_.OpenPage(control.destinationPage);
    return;
  }
  needs_.PopupListRebuild(item);
  const Status status = engine_.ValueUpdate(control);
  lastEdit_ = status == EFI_UNSUPPORTED ? EFI_SUCCESS : status;
  needs_.OpenPage(Succeeded(lastEdit_) ? control.destinationPage : control.page);
}
