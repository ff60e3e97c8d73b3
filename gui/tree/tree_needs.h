// What the setup tree asks of its neighbours while it builds and shows pages: of the application object and its
// timers and overlay (the focus, the pointer, the page's refresh timer), of the nodes' unit (a node's value bytes,
// data record and state, and the page's rows kept in step with the engine's controls), and of the pages (the fixed
// pages' roots and the Advanced page's page nodes). Each is implemented where it is owned; the graphical entry hands
// them to the tree.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "gui/tree/setup_tree_node.h"

class TreeWidgetFactory;
class WidgetEventSink;

class TreeAppNeeds {
 public:
  // The root control's view under which every page's view lies.
  virtual CView* PageHolderView() = 0;

  // The focus, through the key listeners.
  virtual void ClearFocus() = 0;
  virtual void SetFocus(CView& view) = 0;
  virtual void EnsureFocus() = 0;
  // Every pointer listener forgets the view under the pointer.
  virtual void ResetPointer() = 0;
  // Every pointer capture ends without a click.
  virtual void CancelPointer() = 0;

  // A view timer of the timer manager that ticks `view` every `period` ticks; its index, or -1 when none is free.
  virtual int32_t TakeViewTimer(CView& view, uint32_t period, uint32_t countdown) = 0;
  // Points the timer at another view, or at none.
  virtual void PointViewTimer(int32_t index, CView* view) = 0;

  // The graphics overlay window.
  virtual bool OverlayEnabled() = 0;
  virtual void OverlayToggle() = 0;
  virtual void OverlayToFront() = 0;

 protected:
  ~TreeAppNeeds() = default;
};

class TreeNodeValues {
 public:
  // The node's data record, which its widget will own; null when none can be made.
  virtual std::unique_ptr<NodeData> BuildNodeData(SetupTreeNode& node) = 0;
  // The item's value bytes as its widget shows them; empty when it has none.
  virtual std::vector<uint8_t> BuildValueText(GuiItem& item) = 0;
  // Whether the item is shown, greyed or hidden now.
  virtual ItemState EvalState(GuiItem& item) = 0;
  // Brings the rows of a page's templated controls up to date with the engine's instances.
  virtual void SyncPageControls(SetupTreeNode& pageNode, const Page& page) = 0;
  // Where widgets that report their edits send them.
  virtual WidgetEventSink* EventSink() = 0;

 protected:
  ~TreeNodeValues() = default;
};

class TreePageNeeds {
 public:
  // The roots of the fixed pages; null while not built.
  virtual SetupTreeNode* FrontPageRoot() = 0;
  virtual SetupTreeNode* BootOrderPageRoot() = 0;
  virtual SetupTreeNode* BbsMenuPageRoot() = 0;
  virtual SetupTreeNode* AdvPageRoot() = 0;
  // The Advanced page's page nodes, and whether one of them is pending removal.
  virtual std::span<SetupTreeNode* const> AdvPageNodes() = 0;
  virtual bool AdvPageExcluded(const SetupTreeNode& node) = 0;
  // A page shown without the graphics overlay: the confirm, password and popup-list dialogs and the front page.
  virtual bool OverlayFreePage(const SetupTreeNode& node) = 0;
  // Re-reads the values shown on the pages.
  virtual void GuiPagesRefresh() = 0;

 protected:
  ~TreePageNeeds() = default;
};

// Everything the tree is handed; none may be null.
struct SetupTreeNeeds {
  TreeAppNeeds* app = nullptr;
  TreeNodeValues* values = nullptr;
  TreePageNeeds* pages = nullptr;
  TreeWidgetFactory* widgets = nullptr;
};
