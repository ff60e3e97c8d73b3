// `CGroupContainer`: a few widgets that act as one row (a control's prompt and value, a title bar, a group of
// buttons), arranged by the flow layout. A strip behind the children lights up in the focus or hover colour (or the
// group shows its focused image), the event sink hears when the focus enters or leaves the group, and with the
// automatic height the group grows and shrinks with its rows.
#pragma once

#include <cstdint>

#include "gui/kit/ref.h"
#include "widgets/base/widget.h"
#include "widgets/containers/flow_layout.h"

enum GroupAttrId : int32_t {
  GroupAttrFlowMode = 407,
};

// What the flow mode (attribute 407) means beyond the flow's direction.
enum class GroupFlowMode : uint32_t {
  PassArrows = 0,    // Left and Right go to the container above
  KeepTab = 1,       // Left, Right and Tab move among the group's widgets
  RightAligned = 3,  // the children flow from the bottom right
};

class CGroupContainer final : public CWidgetBase {
 public:
  // The highlight strip stands this far inside the content view, above and below.
  static constexpr int32_t kHighlightInset = 3;

  explicit CGroupContainer(CView& parent);

  void ApplyAttributes(const NodeAttr& first) override;
  bool OnKey(KeyAction) override { return false; }
  void OnTopChanged() override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;
  void OnNotify(WidgetNotifyCode code) override;
  CView* GetChildView() override { return childHost_.Get(); }

  CView* Highlight() const { return highlight_.Get(); }
  FlowLayout& Flow() { return *flow_; }
  uint32_t FlowMode() const { return flowMode_; }
  bool HasFocusInside() const { return focusInside_; }
  bool HasHover() const { return hoverFlag_; }

 private:
  bool HasFocusedImage() const;
  void ShowFocusedImage();
  void HideFocusedImage();
  void SetHighlight(uint32_t argb);
  void ShowFocusLook();
  void ShowHoverLook();
  void OnChildOrderChanged();
  void PassOn(WidgetNotifyCode code);

  WeakRef<CView> highlight_;
  WeakRef<CView> childHost_;
  Ref<FlowLayout> flow_;
  int32_t appliedContentHeight_ = -1;
  uint32_t flowMode_ = static_cast<uint32_t>(GroupFlowMode::PassArrows);
  bool hoverFlag_ = false;
  bool focusInside_ = false;
  bool followsRows_ = false;  // the listener that follows the rows' height is registered
};
