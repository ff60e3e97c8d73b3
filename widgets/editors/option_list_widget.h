// `COptionListWidget`, the list of a one-of's options: a row for each option in a scroll area, the committed
// (selected) option and the one under the keyboard cursor (highlighted). The arrows, Page Up and Down, Home and End
// move the highlight and scroll it into view; Enter or a click chooses the highlighted option and reports its index;
// '+' and '-' choose the next or previous option at once; Escape reports that the list was left. The popup-list
// dialog shows it on its own, the drop-down inside itself.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "gui/nodes/node_values.h"
#include "widgets/base/widget.h"
#include "widgets/containers/list_layout.h"
#include "widgets/containers/widget_scroller.h"
#include "widgets/editors/option_row.h"

namespace option_list_event {
inline constexpr WidgetEventCode kChosen = WidgetEventCode::ValueChanged;
// Escape, or a release over a list that reports releases.
inline constexpr WidgetEventCode kLeft = WidgetEventCode::Activated;
}  // namespace option_list_event

// The option that a one-of's value names: its first 16 bits as a signed index; none for a negative one.
std::optional<int32_t> OptionIndexOf(std::span<const uint8_t> bytes);

class COptionListWidget : public CWidgetBase {
 public:
  static constexpr int32_t kMostVisibleRows = 10;
  // The widget is this much taller than the rows it shows.
  static constexpr int32_t kFrameExtra = 8;
  // The rows' text starts this far in; the list and scroller are this much narrower than the content.
  static constexpr int32_t kRowTextLeft = 10;
  static constexpr int32_t kListNarrowing = 4;
  static constexpr uint32_t kListFrameColor = 0xFFFFFFFF;
  static constexpr uint32_t kListFillColor = 0xFF000000;

  explicit COptionListWidget(CView& parent);

  // ---- What the tree tells the widget.
  void ApplyAttributes(const NodeAttr& first) override;
  void SetValueText(std::span<const uint8_t> bytes) override;
  // Builds a row for each option: existing rows are relabelled, missing ones made, surplus ones removed.
  void SetData(std::unique_ptr<NodeData> record) override;
  CView* GetChildView() override { return listView_.Get(); }

  // ---- Input.
  void OnReleasedOver(const PointerAt& event) override;
  bool OnKey(KeyAction action) override;
  void OnFocus() override;
  void OnBlur() override;
  void OnLeftChanged() override;
  void OnTopChanged() override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

  // A row was activated (Enter or a click): `row` is its index.
  void OnRowActivated(size_t row);

  // ---- For the drop-down that shows the list, and for tests.
  const OptionListData* Options() const;
  int32_t Selected() const { return selected_; }
  int32_t Highlighted() const { return highlighted_; }
  size_t RowCount() const { return rows_.size(); }
  int32_t VisibleRows() const { return visibleRows_; }
  COptionRow* Row(size_t index) const { return index < rows_.size() ? rows_[index].Get() : nullptr; }
  bool IsMarkerList() const { return marker_; }
  bool HasFocusedTextColor() const { return colors_.text[LookIndex(LookState::Focused)] != 0; }
  // The highlight moves to the selected row.
  void HighlightSelected() { MoveHighlight(selected_); }
  CView* ListView() const { return listView_.Get(); }

 protected:
  // Where a chosen option and a left list go: the event sink. A drop-down's own list tells the drop-down instead.
  virtual void OnOptionChosen(size_t index);
  virtual void OnListLeft();

 private:
  class RowListener;
  enum class Side { Above, Below };

  bool HasRows() const { return !rows_.empty(); }
  int32_t LastRow() const { return static_cast<int32_t>(rows_.size()) - 1; }
  COptionRow* RowAt(int32_t index) const;
  void SetUpRow(COptionRow& row);
  void MoveHighlight(int32_t index);
  // Whether a row lies beyond the visible area on `side`.
  bool Beyond(int32_t index, Side side) const;
  void ScrollTo(int32_t index, AlignEdge edge);
  void MoveAndScroll(int32_t index, Side side);
  void PageUp();
  void PageDown();
  // '+' and '-': the new option is chosen and reported at once, even while the list is not shown.
  void ChooseAndCommit(int32_t index);

  int32_t selected_ = 0;
  int32_t highlighted_ = 0;
  int32_t visibleRows_ = kMostVisibleRows;
  bool marker_ = false;
  Ref<WidgetScroller> scroller_;
  WeakRef<CView> listView_;
  std::vector<WeakRef<COptionRow>> rows_;
  // The rows' colours by look; 0 takes the list's own colour of the look.
  std::array<uint32_t, kLookStateCount> rowText_{};
  std::array<uint32_t, kLookStateCount> rowBack_{};
  bool reportsRelease_ = false;
};
