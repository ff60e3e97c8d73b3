// `CHorizontalScrollContainer`: a scrollable strip, horizontal or vertical, whose items lie one after another and
// which the user reorders by dragging an item along the strip. On a release that moved an item the strip relinks its
// items in their new order, the focus order follows, and the strip reports the items' identifiers in that order (the
// Brisk page's boot priority: each item carries its own boot option's number). The arrows move the focus along the
// strip and scroll the item into view; past either end they go to the container above.
#pragma once

#include "widgets/containers/reorder_container.h"
#include "widgets/containers/reorder_strip_layout.h"
#include "widgets/containers/widget_scroller.h"

class CHorizontalScrollContainer final : public CReorderContainer {
 public:
  // The value that names the items: a list record, the items' identifiers in child order.
  static constexpr uint32_t kListRecordTag = 202;

  explicit CHorizontalScrollContainer(CView& parent);

  void ApplyAttributes(const NodeAttr& first) override;
  // A list record: u32 tag 202, a u8 count, then that many u16 identifiers; each item from the first gets one, as
  // far as both reach. Any other value is only kept.
  void SetValueText(std::span<const uint8_t> bytes) override;
  // The items from the first take these identifiers, as far as both reach.
  void SetItemIds(std::span<const uint16_t> ids);
  bool OnKey(KeyAction action) override;
  void OnNotify(WidgetNotifyCode code) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

  // Lays the items out again and scrolls back to the strip's start, for a page that rebuilt them.
  void Reset();
  // The items' identifiers in child order.
  std::vector<uint16_t> ItemIds() const;

  StripLayout& Layout() const { return *layout_; }
  WidgetScroller& Scroller() const { return *scroller_; }
  CView* Strip() const { return Host(); }

 private:
  class ExtentListener;

  void OnReordered() override;
  bool Previous();
  bool Next();
  bool First();
  bool Last();
  // Scrolls the strip so that `item`'s near (`AlignEdge::Start`) or far edge meets the viewport's.
  void ScrollTo(const CView& item, AlignEdge edge);
  // The strip's length follows what the items cover along the axis.
  void ApplyExtent();
  bool Vertical() const { return layout_->Axis() == StripAxis::Vertical; }
  bool Horizontal() const { return layout_->Axis() == StripAxis::Horizontal; }
  double AxisFactor() const;

  Ref<WidgetScroller> scroller_;
  Ref<StripLayout> layout_;
  int32_t appliedExtent_ = StripLayout::kNoExtent;
  bool listening_ = false;
};
