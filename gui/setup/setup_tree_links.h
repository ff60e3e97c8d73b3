// The graphical setup's tree and everything that its widget events reach: the setup tree over the application
// object, the nodes' values and template rows over the engine, the widget events and the special actions of
// activated submenus. What the events ask beyond the tree goes to the engine, the screen and the pointer of the
// entry, the widget library's dialogs and the pages; a layer that has not joined the driver leaves its part out.
#pragma once

#include <memory>

#include "engine/setup_engine.h"
#include "gui/needs/pages.h"
#include "gui/needs/widgets.h"
#include "gui/nodes/control_templates.h"
#include "gui/nodes/engine_node_link.h"
#include "gui/nodes/node_values.h"
#include "gui/nodes/special_action.h"
#include "gui/nodes/timed_values.h"
#include "gui/nodes/widget_events.h"
#include "gui/tree/setup_tree.h"
#include "gui/tree/widget_needs.h"

// What the tree's links ask of the graphical entry: the screen and the pointer around a boot started from a page.
class SetupScreenLink {
 public:
  virtual ScreenResolution CurrentResolution() = 0;
  virtual void SetClosestMode(ScreenResolution resolution) = 0;
  virtual void ScreenSave() = 0;
  virtual void ScreenRestore() = 0;
  // The boot may use the pointer's device: it is given up before and taken back after.
  virtual void PointerHandOver() = 0;
  virtual void PointerTakeBack() = 0;
  // The pointer is being used: the timed readings of some pages wait.
  virtual bool PointerInUse() = 0;

 protected:
  ~SetupScreenLink() = default;
};

// The layers above the framework as the tree's links reach them; each may be null.
struct SetupTreeParts {
  GuiWidgetNeeds* dialogs = nullptr;
  TreeWidgetFactory* widgets = nullptr;
  GuiPageNeeds* pages = nullptr;
};

class GuiSetupTree final : TreePageNeeds, WidgetEventNeeds, SpecialActionNeeds, TimedValueNeeds {
 public:
  GuiSetupTree(SetupEngine& engine, TreeAppNeeds& app, SetupScreenLink& screen, SetupTreeParts parts);
  GuiSetupTree(const GuiSetupTree&) = delete;
  GuiSetupTree& operator=(const GuiSetupTree&) = delete;

  SetupTree& Tree() { return tree_; }
  const SetupTree& Tree() const { return tree_; }
  NodeValues& Values() { return values_; }
  WidgetEvents& Events() { return events_; }
  SpecialActions& Specials() { return specials_; }
  // The rows of template controls, which the pages' own page rows append too.
  ControlTemplates& Templates() { return templates_; }
  // The factors from the 1024 x 768 design to the screen, which the template rows' styles take.
  void SetScale(StyleScale scale) { values_.SetTemplates(&templates_, scale); }
  // The page builders' own values: the pages' when they have joined, else the entry's own.
  PageOwnValues& OwnValues() { return ownValues_; }
  // The language that the variable cache holds becomes the current one; true when it changed.
  bool AdoptCachedLanguage() { return nodeEngine_.AdoptCachedLanguage(); }
  // Shows the confirm dialog with `message`; `action` is what its buttons carry.
  void ConfirmAsk(const ConfirmMessage& message, uint32_t action) { ConfirmDialogShow(message, action); }

 private:
  // ---- TreePageNeeds.
  SetupTreeNode* FrontPageRoot() override { return parts_.pages ? parts_.pages->FrontPageRoot() : nullptr; }
  SetupTreeNode* BootOrderPageRoot() override { return parts_.pages ? parts_.pages->BootOrderPageRoot() : nullptr; }
  SetupTreeNode* BbsMenuPageRoot() override { return parts_.pages ? parts_.pages->BbsMenuPageRoot() : nullptr; }
  SetupTreeNode* AdvPageRoot() override { return parts_.pages ? parts_.pages->AdvPageRoot() : nullptr; }
  std::span<SetupTreeNode* const> AdvPageNodes() override {
    return parts_.pages ? parts_.pages->AdvPageNodes() : std::span<SetupTreeNode* const>{};
  }
  bool AdvPageExcluded(const SetupTreeNode& row) override { return parts_.pages && parts_.pages->AdvPageExcluded(row); }
  bool OverlayFreePage(const SetupTreeNode& node) override;
  void GuiPagesRefresh() override {
    if (parts_.pages) parts_.pages->GuiPagesRefresh();
  }

  // ---- WidgetEventNeeds. The headers' information lines, the Brisk page and the date/time dialog
  // are the pages'; until they join, those events find nothing to act on.
  void SetResetRequired() override;
  void HotKeyDispatch(const KeyTyped& key) override {
    if (parts_.pages) parts_.pages->HotKeyDispatch(key.scan, key.character, key.shiftState);
  }
  bool ModalDialogUp() override { return parts_.dialogs && parts_.dialogs->DialogModal(); }
  void PasswordTypeChar(const GuiItem& focused, char16_t character, bool erase) override {
    if (parts_.dialogs) parts_.dialogs->PasswordTypeChar(focused, character, erase);
  }
  void ConfirmDialogShow(const ConfirmMessage& message, uint32_t action) override;
  void ModalQuit() override {
    if (parts_.dialogs) parts_.dialogs->ModalQuit();
  }
  // Each modal run keeps its own answer, and the quit that follows ends it unanswered: there is no shared flag.
  void ClearDialogDone() override {}
  SetupTreeNode* PopupListRoot() override { return parts_.dialogs ? parts_.dialogs->DlgPopupListRoot() : nullptr; }
  void ClearPopupListItems() override {
    if (parts_.dialogs) parts_.dialogs->PopupListClearItems();
  }
  void OpenPage(PageIndex page) override;
  PagePathLimit PathLimit() override { return pathLimit_; }
  bool RefreshTimedValues(SetupTreeNode& page) override;
  void AdvHeaderNextInfoItem() override {
    if (parts_.pages) parts_.pages->AdvHeaderNextInfoItem();
  }
  SetupTreeNode* BriskPageRoot() override { return parts_.pages ? parts_.pages->BriskPageRoot() : nullptr; }
  void BriskPageNextInfoItem(GuiItem& item) override {
    if (parts_.pages) parts_.pages->BriskPageNextInfoItem(item);
  }
  SetupTreeNode* DateTimeDialogRoot() override { return parts_.pages ? parts_.pages->DateTimeDialogRoot() : nullptr; }
  void PopupListRebuild(GuiItem& item) override;
  bool SpecialAction(const Control& control, GuiItem& item) override {
    return specials_.GuiSpecialAction(control, item);
  }
  void PasswordDialogShow(const Control& control) override;
  void FocusView(CView& view) override { app_.SetFocus(view); }

  // ---- TimedValueNeeds.
  bool WidgetsIdle() override { return !parts_.dialogs || parts_.dialogs->SlideIdle(); }
  bool PointerInUse() override { return screen_.PointerInUse(); }
  bool ValueEventActive() override { return events_.ValueEventActive(); }

  // ---- SpecialActionNeeds.
  uint16_t CompareValue(const Control& control, size_t& record) override;
  const SpecialRecord* Special(size_t record) override { return templateEngine_.Special(record); }
  bool ResetRequired() override;
  bool StayInSetup() override { return engine_.post().session().stayInSetup; }
  ScreenResolution CurrentResolution() override { return screen_.CurrentResolution(); }
  void ScreenSave() override { screen_.ScreenSave(); }
  void PointerHandOver() override { screen_.PointerHandOver(); }
  void PointerTakeBack() override { screen_.PointerTakeBack(); }
  void SetClosestMode(ScreenResolution resolution) override { screen_.SetClosestMode(resolution); }
  void ScreenRestore() override { screen_.ScreenRestore(); }
  void BootLaunchEntry(uint16_t entry) override;
  Status BootFromFilePath(const Guid& file) override { return engine_.bootLauncher().BootFromFilePath(file); }
  Status BootFromRemovable(StringView path) override { return engine_.bootLauncher().BootFromRemovable(path); }
  // The action table is the pages'; until they join, no entry runs.
  void ActionTableRun(uint16_t code) override {
    if (parts_.pages) parts_.pages->ActionTableRun(code);
  }
  void ConfigAccessCall(const Control& control, QuestionId question, uint64_t value) override;
  void SelectLegacyGroup(uint16_t group) override;
  void ReadHddSecurity(uint16_t disk) override;
  void DriverHealthCount(uint16_t driver) override;
  void DriverHealthRepair(const Control& control, uint16_t controller) override;

  SetupEngine& engine_;
  TreeAppNeeds& app_;
  SetupScreenLink& screen_;
  SetupTreeParts parts_;
  // A factory that makes no widget, for a driver without the widget library.
  class NoWidgets final : public TreeWidgetFactory {
   public:
    TreeWidget* CreateWidget(WidgetTypeId, CView&) override { return nullptr; }
  } noWidgets_;
  EngineNodeLink nodeEngine_;
  EngineTemplateLink templateEngine_;
  ControlTemplates templates_;
  PageOwnValues ownValues_;
  PagePathLimit pathLimit_;
  NodeValues values_;
  SetupTree tree_;
  WidgetEvents events_;
  SpecialActions specials_;
  TimedValues timed_;
};
