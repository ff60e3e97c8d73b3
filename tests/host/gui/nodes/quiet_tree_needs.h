// The setup tree's neighbours for tests that show no pages: they do nothing, and count the pages' refreshes.
#pragma once

#include <span>

#include "gui/tree/setup_tree.h"
#include "gui/tree/widget_needs.h"

namespace nodes_test {

// The tree's neighbours, doing nothing: these tests show no pages.
class QuietTreeNeeds final : public TreeAppNeeds, public TreePageNeeds, public TreeWidgetFactory {
 public:
  CView* PageHolderView() override { return nullptr; }
  void ClearFocus() override {}
  void SetFocus(CView&) override {}
  void EnsureFocus() override {}
  void ResetPointer() override {}
  void CancelPointer() override {}
  int32_t TakeViewTimer(CView&, uint32_t, uint32_t) override { return -1; }
  void PointViewTimer(int32_t, CView*) override {}
  bool OverlayEnabled() override { return false; }
  void OverlayToggle() override {}
  void OverlayToFront() override {}

  SetupTreeNode* FrontPageRoot() override { return nullptr; }
  SetupTreeNode* BootOrderPageRoot() override { return nullptr; }
  SetupTreeNode* BbsMenuPageRoot() override { return nullptr; }
  SetupTreeNode* AdvPageRoot() override { return nullptr; }
  std::span<SetupTreeNode* const> AdvPageNodes() override { return {}; }
  bool AdvPageExcluded(const SetupTreeNode&) override { return false; }
  bool OverlayFreePage(const SetupTreeNode&) override { return false; }
  void GuiPagesRefresh() override { ++pageRefreshes; }

  TreeWidget* CreateWidget(WidgetTypeId, CView&) override { return nullptr; }

  int pageRefreshes = 0;
};

}  // namespace nodes_test
