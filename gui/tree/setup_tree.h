// The setup tree turns page trees of `SetupTreeNode`s into widgets, keeps the widgets in step with the engine's values
// and conditions through the nodes' update levels, and shows a page: it brings the page's view to the front or builds
// it, moves the focus into it, points the page's refresh timer at it and keeps the graphics overlay off the dialogs.
// It also keeps which page and item are current, which the widget events and the pages read.
#pragma once

#include <cstdint>
#include <memory>

#include "forms/setup_data.h"
#include "gui/tree/setup_tree_node.h"
#include "gui/tree/tree_needs.h"
#include "uefi/hii_config.h"

class SetupTree {
 public:
  // The page timer ticks its view once a second, in ticks of 100 ms.
  static constexpr uint32_t kPageTimerPeriod = 10;

  explicit SetupTree(const SetupTreeNeeds& needs) : needs_(needs) {}
  SetupTree(const SetupTree&) = delete;
  SetupTree& operator=(const SetupTree&) = delete;

  // ---- Widgets.
  // The node's widget under `parent`; for a plain-view node a view of the screen's size that the node holds.
  TreeWidget* CreateWidget(SetupTreeNode& node, CView& parent);
  // Makes the missing widgets of the subtree, parents before children.
  void BuildWidgets(SetupTreeNode& node);
  enum class ApplyMode { Attributes, Content };
  void ApplyAll(SetupTreeNode& node, ApplyMode mode);
  // Applies and clears the update level of every node of the subtree.
  void ApplyUpdates(SetupTreeNode& node);
  // Takes the node's view out of its parent view, which releases it and its descendants' widgets.
  void DetachWidget(SetupTreeNode& node);

  void ApplyAttributes(SetupTreeNode& node);
  void UpdateContent(SetupTreeNode& node);
  void UpdateValueText(SetupTreeNode& node);
  void UpdateEditable(SetupTreeNode& node);
  void UpdateState(SetupTreeNode& node);

  // ---- Pages.
  // Shows the page of `node`, the focus on the node of `focus` when given.
  void ShowPage(SetupTreeNode* node, GuiItem* focus);
  void ShowEnginePage(SetupTreeNode& node, const Page& page);
  void ShowPageByIndex(PageIndex index);
  // Takes everything of the page out of the tree's hands and frees it: its views, and the current-page state that
  // names its nodes or items.
  void FreePage(std::unique_ptr<SetupTreeNode> root);
  // Forgets the current-page state that names a node or item of the subtree, for whoever frees it.
  void ForgetPage(SetupTreeNode& root);

  // ---- Refresh.
  void MarkChanged(SetupTreeNode& node);
  void RefreshAllPages();
  SetupTreeNode* FindVisiblePage(SetupTreeNode& node);
  void RefreshRow(SetupTreeNode& row, bool withPrompt);
  void RefreshPageValues(SetupTreeNode& node, bool withPrompt = true);
  void OnEngineRefresh();
  void MarkPopupValues(SetupTreeNode& node);
  void MarkEditValues(SetupTreeNode& node);

  // ---- Current-page state.
  SetupTreeNode* CurrentRoot() const { return currentRoot_; }
  void SetCurrentRoot(SetupTreeNode* node) { currentRoot_ = node; }
  GuiItem* CurrentFocusItem() const { return currentFocusItem_; }
  void SetCurrentFocusItem(GuiItem* item) { currentFocusItem_ = item; }
  SetupTreeNode* CurrentTab() const { return currentTab_; }
  void SetCurrentTab(SetupTreeNode* node) { currentTab_ = node; }
  PageIndex CurrentPageIndex() const { return currentPageIndex_; }
  void SetCurrentPageIndex(PageIndex index) { currentPageIndex_ = index; }
  FormId LastFormId() const { return lastFormId_; }
  void SetLastFormId(FormId form) { lastFormId_ = form; }
  SetupTreeNode* LastShown() const { return lastShown_; }
  bool PageChanged() const { return pageChanged_; }
  bool PagesRefreshDue() const { return pagesRefresh_; }
  void SetPagesRefreshDue(bool due) { pagesRefresh_ = due; }
  int32_t PageTimer() const { return pageTimer_; }
  bool OverlayHiddenForDialog() const { return overlayHidden_; }

 private:
  // The view that a node's children go under: the page holder for a root, a plain view, or the parent's content.
  CView* ParentViewFor(SetupTreeNode& node);
  // The identity that a page container's view carries; made on first use, never 0.
  uint32_t PageIdentity(SetupTreeNode& node);
  void ApplyLevel(SetupTreeNode& node);
  void PointPageTimer(SetupTreeNode& node);
  void ShowOverlayFor(SetupTreeNode& node);

  SetupTreeNeeds needs_;
  SetupTreeNode* currentRoot_ = nullptr;
  GuiItem* currentFocusItem_ = nullptr;
  SetupTreeNode* currentTab_ = nullptr;
  PageIndex currentPageIndex_ = 0;
  FormId lastFormId_ = 0;
  SetupTreeNode* lastShown_ = nullptr;
  GuiItem* lastShownItem_ = nullptr;
  bool pageChanged_ = false;
  bool pagesRefresh_ = false;
  bool pageTimerTried_ = false;
  int32_t pageTimer_ = -1;
  bool overlayHidden_ = false;
  uint32_t nextPageIdentity_ = 1;
};
