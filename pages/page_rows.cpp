#include "pages/page_rows.h"

#include "gui/view/view.h"

void PageRowsClear(SetupTree& tree, SetupTreeNode& list) {
  while (SetupTreeNode* row = list.firstChild.get()) {
    if (row->HasWidget()) tree.DetachWidget(*row);
    tree.ForgetPage(*row);
    TreeRemoveChild(list, *row);
  }
}

void PageRowsShow(SetupTree& tree, SetupTreeNode& list) {
  if (!list.HasWidget()) return;
  tree.BuildWidgets(list);
  tree.ApplyAll(list, SetupTree::ApplyMode::Attributes);
  tree.ApplyAll(list, SetupTree::ApplyMode::Content);
  tree.SetPageShown();
  if (CView* view = list.View()) view->Invalidate();
}
