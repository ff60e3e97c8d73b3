// The strip's layout: children one after another along the strip's axis from a start offset, a fixed spacing
// between them, and the extent they cover (for the scroller's range). A dragged child moves along the axis only and
// trades slots with its neighbours.
#pragma once

#include <vector>

#include "widgets/containers/reorder_layout.h"

enum class StripAxis : uint8_t { Vertical, Horizontal, Neither };

class StripLayout final : public ReorderLayout {
 public:
  static constexpr int32_t kNoExtent = -1;

  void SetAxis(StripAxis axis) { axis_ = axis; }
  StripAxis Axis() const { return axis_; }
  void SetStartOffset(int32_t offset) { startOffset_ = offset; }
  void SetSpacing(int32_t spacing) { spacing_ = spacing; }
  // What the children cover along the axis, with the start offset on both ends; 0 when they cover nothing,
  // `kNoExtent` before the first layout.
  int32_t ContentHeight() const { return contentHeight_; }
  int32_t ContentWidth() const { return contentWidth_; }

  // Every child in its slot: the visible ones by their position along the axis (top for a vertical strip, else left;
  // the first in child order on ties), the hidden ones where they stand in the child list.
  std::vector<CView*> Order(const CView& view) const;
  std::vector<CView*> SlotOrder(const CView& view) const override { return Order(view); }

 private:
  void Place(CView& view) override;
  void HorizontalRule(CView& container, CView& child) override;
  void VerticalRule(CView& container, CView& child) override;
  bool Vertical() const { return axis_ == StripAxis::Vertical; }

  StripAxis axis_ = StripAxis::Neither;
  int32_t startOffset_ = 0;
  int32_t spacing_ = 0;
  int32_t contentHeight_ = kNoExtent;
  int32_t contentWidth_ = kNoExtent;
};
