#include "gui/tree/setup_tree_node.h"

#include <utility>

#include "gui/tree/widget_needs.h"

const Control* GuiItem::EngineControl() const {
  if (kind != GuiItemKind::Engine) return nullptr;
  if (const auto* control = std::get_if<const Control*>(&data)) return *control;
  return nullptr;
}

OwnItemData* GuiItem::OwnData() const {
  if (const auto* own = std::get_if<OwnItemData*>(&data)) return *own;
  return nullptr;
}

SetupTreeNode::~SetupTreeNode() {
  // Siblings are released one after another rather than each inside the one before it, so that a long list of rows
  // does not nest a destructor call per row on the firmware's small stack.
  std::unique_ptr<SetupTreeNode> child = std::move(firstChild);
  while (child) child = std::move(child->nextSibling);
}

void SetupTreeNode::SetWidget(TreeWidget* widget) {
  widget_ = widget;
  widgetHold_ = widget ? &widget->Controller() : nullptr;
}

CView* SetupTreeNode::View() const {
  if (CView* view = plainView_.Get()) return view;
  TreeWidget* widget = Widget();
  return widget ? widget->View() : nullptr;
}

void SetupTreeNode::ForgetWidget() {
  widget_ = nullptr;
  widgetHold_ = nullptr;
  plainView_.Reset();
}

SetupTreeNode& TreeAppendChild(SetupTreeNode& parent, std::unique_ptr<SetupTreeNode> node) {
  SetupTreeNode& appended = *node;
  appended.parent = &parent;
  appended.nextSibling.reset();
  std::unique_ptr<SetupTreeNode>* slot = &parent.firstChild;
  SetupTreeNode* last = nullptr;
  while (*slot) {
    last = slot->get();
    slot = &last->nextSibling;
  }
  appended.previousSibling = last;
  *slot = std::move(node);
  return appended;
}

std::unique_ptr<SetupTreeNode> TreeRemoveChild(SetupTreeNode& parent, SetupTreeNode& node) {
  if (node.parent != &parent) return nullptr;
  std::unique_ptr<SetupTreeNode>& slot = node.previousSibling ? node.previousSibling->nextSibling : parent.firstChild;
  if (slot.get() != &node) return nullptr;
  std::unique_ptr<SetupTreeNode> removed = std::move(slot);
  slot = std::move(removed->nextSibling);
  if (slot) slot->previousSibling = removed->previousSibling;
  removed->parent = nullptr;
  removed->previousSibling = nullptr;
  return removed;
}

SetupTreeNode* TreeFindByItem(const GuiItem* item, SetupTreeNode* node) {
  if (!item || !node) return nullptr;
  if (node->item.get() == item) return node;
  for (SetupTreeNode* child = node->firstChild.get(); child; child = child->nextSibling.get())
    if (SetupTreeNode* found = TreeFindByItem(item, child)) return found;
  return nullptr;
}

SetupTreeNode* TreeFindByStyle(SetupTreeNode* node, NodeStyleId style) {
  if (!node) return nullptr;
  for (SetupTreeNode* child = node->firstChild.get(); child; child = child->nextSibling.get()) {
    if (child->style == style) return child;
    if (SetupTreeNode* found = TreeFindByStyle(child, style)) return found;
  }
  return nullptr;
}
