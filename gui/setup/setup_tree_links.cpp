#include "gui/setup/setup_tree_links.h"

#include "engine/boot/legacy/legacy_device_order.h"
#include "engine/hdd/hdd_security.h"
#include "gui/setup/engine_text.h"
#include "uefi/debug.h"

namespace {

// The engine variable that counts the devices of the selected legacy group.
constexpr VariableIndex kLegacyGroupDeviceCount = 15;
// The variable list reaches the disks' security variable only past this many entries.
constexpr size_t kHddSecurityVariableCount = 6;

}  // namespace

GuiSetupTree::GuiSetupTree(SetupEngine& engine, TreeAppNeeds& app, SetupScreenLink& screen, SetupTreeParts parts)
    : engine_(engine),
      app_(app),
      screen_(screen),
      parts_(parts),
      nodeEngine_(engine),
      templateEngine_(engine),
      templates_(nodeEngine_, templateEngine_),
      values_(nodeEngine_, nullptr),
      tree_(SetupTreeNeeds{&app, &values_, this, parts.widgets ? parts.widgets : &noWidgets_}),
      events_(nodeEngine_, tree_, *this),
      specials_(*this, *this, tree_),
      timed_(nodeEngine_, tree_, *this) {
  // The values, the tree and the events each need another: they meet once all three exist.
  values_.SetEventSink(&events_);
  values_.SetTree(&tree_);
  values_.SetTemplates(&templates_, StyleScale{});
  values_.SetPageValues(&ownValues_);
  values_.SetPathLimit(&pathLimit_);
  events_.SetPageValues(&ownValues_);
}

bool GuiSetupTree::OverlayFreePage(const SetupTreeNode& node) {
  if (GuiWidgetNeeds* dialogs = parts_.dialogs) {
    if (&node == dialogs->DlgConfirmRoot() || &node == dialogs->DlgPasswordRoot() ||
        &node == dialogs->DlgPopupListRoot())
      return true;
  }
  return &node == FrontPageRoot();
}

void GuiSetupTree::SetResetRequired() {
  if (SetupEngine::FormUnits* forms = engine_.forms()) forms->save.setupResetRequired = true;
}

bool GuiSetupTree::ResetRequired() {
  SetupEngine::FormUnits* forms = engine_.forms();
  return forms && forms->save.setupResetRequired;
}

void GuiSetupTree::PasswordDialogShow(const Control& control) {
  if (!parts_.dialogs) return;
  GuiItem* focused = tree_.CurrentFocusItem();
  if (focused && focused->EngineControl() == &control) {
    parts_.dialogs->PasswordDialogOpen(*focused);
    return;
  }
  GuiItem question;
  question.data = &control;
  question.subKind = ItemSubKind::Value;
  parts_.dialogs->PasswordDialogOpen(question);
}

void GuiSetupTree::ConfirmDialogShow(const ConfirmMessage& message, uint32_t action) {
  GuiWidgetNeeds* dialogs = parts_.dialogs;
  if (!dialogs) return;
  MsgBoxRecord record;
  record.title = message.title;
  record.message = message.message;
  dialogs->DlgConfirmSetup(record, action);
  SetupTreeNode* root = dialogs->DlgConfirmRoot();
  tree_.ShowPage(root, root ? root->item.get() : nullptr);
}

void GuiSetupTree::OpenPage(PageIndex page) {
  if (parts_.pages) {
    parts_.pages->FavRowShow(page);
    return;
  }
  tree_.ShowPageByIndex(page);
}

bool GuiSetupTree::RefreshTimedValues(SetupTreeNode& page) { return timed_.TreeRefreshTimedValues(page); }

void GuiSetupTree::PopupListRebuild(GuiItem& item) {
  if (parts_.dialogs) parts_.dialogs->PopupListRebuild(item);
}

uint16_t GuiSetupTree::CompareValue(const Control& control, size_t& record) {
  return engine_.conditions().CondGetCompareValue(control, &record);
}

void GuiSetupTree::BootLaunchEntry(uint16_t entry) {
  const Status launched = engine_.bootLauncher().BootLaunchEntry(entry);
  if (Failed(launched)) DebugPrint("Setup: the boot of entry %u returned %r", entry, launched);
}

void GuiSetupTree::ConfigAccessCall(const Control& control, QuestionId question, uint64_t value) {
  if (SetupEngine::FormUnits* forms = engine_.forms())
    (void)forms->callbacks.ConfigAccessCall(control.hii, question, value);
}

void GuiSetupTree::SelectLegacyGroup(uint16_t group) {
  LegacyDeviceOrder& order = engine_.legacyOrder();
  order.BbsSelectLegacyEntry(group);
  const BootOption* selected = order.SelectedLegacyOption();
  const uint16_t devices = selected ? selected->deviceCount : 0;
  (void)engine_.variableCache().VarCacheSetValue(kLegacyGroupDeviceCount, 0, BytesOf(devices));
}

void GuiSetupTree::ReadHddSecurity(uint16_t disk) {
  if (engine_.setupData().variables.size() <= kHddSecurityVariableCount) return;
  VariableCache& cache = engine_.variableCache();
  Result<PoolBuffer> copy = cache.VarReadByIndex(engine_variable::kHddSecurity);
  if (!copy) return;
  HddSecState state = HddSecState::ReadFrom(*copy);
  engine_.hdd().HddSecStatusRead(state, disk);
  state.WriteTo({copy->data(), copy->size()});
  (void)cache.VarCacheSetValue(engine_variable::kHddSecurity, 0, *copy);
}

void GuiSetupTree::DriverHealthCount(uint16_t driver) { (void)engine_.driverHealth().DrvHealthSetCtrlCount(driver); }

void GuiSetupTree::DriverHealthRepair(const Control& control, uint16_t controller) {
  // The repair writes into the engine's own record of the control, which the item only names.
  std::vector<Control>& controls = engine_.setupData().controls;
  if (controls.empty() || &control < controls.data() || &control >= controls.data() + controls.size()) return;
  engine_.driverHealth().DrvHealthRepair(controls[static_cast<size_t>(&control - controls.data())], controller);
}
