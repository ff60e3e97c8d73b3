// `CTreeNodeContainer`: one node of a collapsible tree inside a vertical list (the Pinboard's favourites and its tree
// of setup pages): a header row with a label, an expand icon on the left and an action icon on the right, then its
// child nodes indented under it. Up and Down walk the visible tree, Page Up and Down walk it a page at a time, Left
// and Right fold and unfold, the header stays in the list's view while the node has the focus, and the action icon or
// Enter reports the node's activation.
#pragma once

#include "gui/controls/text_label.h"
#include "widgets/base/widget.h"
#include "widgets/containers/tree_node_layout.h"

extern const ControlClass kTreeNodeContainerClass;

class CTreeNodeContainer final : public CWidgetBase {
 public:
  static constexpr int32_t kHeaderHeight = 23;
  // The expand icon's column: a click at or left of it folds or unfolds.
  static constexpr int32_t kExpandColumn = TreeNodeLayout::kIndent;
  static constexpr int32_t kDesignFontSize = 20;
  static constexpr uint32_t kLabelColor = 0xFFFFFFFF;
  static constexpr uint32_t kFocusBarColor = 0x55FFFFFF;
  static constexpr uint32_t kHoverBarColor = 0x33FFFFFF;
  // The Pinboard's collapse-all and expand-all, sent to every view of the page.
  static constexpr uint32_t kCollapseRequest = 36878;
  static constexpr uint32_t kExpandRequest = 36879;

  enum AttrId : int32_t {
    TreeAttrLabelHAnchor = 312,
    TreeAttrLabelVAnchor = 328,
    TreeAttrLabelAutoSize = 332,
    TreeAttrLabelLeft = 333,
    TreeAttrExpandable = 348,
    TreeAttrExpandedIcon = 599,
    TreeAttrCollapsedIcon = 600,
    TreeAttrActionIcon = 602,
    TreeAttrActionHoverIcon = 603,
  };

  explicit CTreeNodeContainer(CView& parent);

  void ApplyAttributes(const NodeAttr& first) override;
  // The value, formatted by its kind, becomes the header's label.
  void SetValueText(std::span<const uint8_t> bytes) override;
  void SetState(ItemState state) override;
  CView* GetChildView() override { return host_.Get(); }

  void Draw(Canvas& canvas) override;
  void OnClick(const PointerAt& event) override;
  void OnMiddleButton(const PointerAt&) override {}
  void OnHover(const PointerAt& event) override;
  void OnLeave(const PointerAt& event) override;
  bool OnKey(KeyAction action) override;
  void OnFocus() override;
  void OnBlur() override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;
  void OnNotify(WidgetNotifyCode code) override;

  void Expand();
  void Collapse();
  bool Expandable() const { return expandable_; }
  bool Expanded() const { return expanded_; }
  bool Hidden() const { return hidden_; }
  bool OverActionIcon() const { return overAction_; }
  CTextLabel* Label() const { return label_.Get(); }

  // The node that Up and Down move to through the visible tree; null when there is none.
  CTreeNodeContainer* NodeAbove() const;
  CTreeNodeContainer* NodeBelow() const;

 private:
  class HeightListener;

  void SetExpanded(bool on);
  void Activate();
  // Focuses the node above or below; false when there is none.
  bool FocusAbove();
  bool FocusBelow();
  void PageUp();
  void PageDown();
  // The header moves into the enclosing list's view at once.
  void KeepHeaderVisible();
  void UpdateOverAction(const PointerAt& event);
  // The child host (and content view) follow the layout's height when the node sizes itself.
  void ApplyContentHeight();
  void DrawIcon(Canvas& canvas, uint16_t id, int32_t x, bool fromRight) const;

  WeakRef<CView> host_;
  Ref<TreeNodeLayout> layout_;
  WeakRef<CTextLabel> label_;
  String formatted_;
  int32_t appliedHeight_ = TreeNodeLayout::kNoExtent;
  uint16_t expandedIcon_ = 0;
  uint16_t collapsedIcon_ = 0;
  uint16_t actionIcon_ = 0;
  uint16_t actionHoverIcon_ = 0;
  bool expandable_ = false;
  bool expanded_ = false;
  bool hidden_ = false;
  bool overAction_ = false;
  bool listening_ = false;
};
