#include "widgets/editors/option_list_widget.h"

#include <algorithm>

#include "gui/controls/root_control.h"
#include "gui/nodes/control_nodes.h"
#include "widgets/base/widget_attributes.h"
#include "widgets/editors/option_entry_text.h"

namespace {

// The option list's own attribute ids.
enum : int32_t {
  kAttrListAutoSize = 390,
  kAttrReportRelease = 408,
  kAttrTextColor = 1010,
  kAttrBackColor = 1011,
  kAttrFocusedTextColor = 1012,
  kAttrFocusedBackColor = 1013,
  kAttrHoverTextColor = 1014,
  kAttrHoverBackColor = 1015,
  kAttrRowColorsFirst = 1016,  // text and background by look: normal, focused, hover, hover-focused
  kAttrRowColorsLast = 1023,
};

// The looks that the row colour attributes give, in pairs of text and background.
constexpr LookState kRowColorLooks[] = {LookState::Normal, LookState::Focused, LookState::Hover,
                                        LookState::HoverFocused};

}  // namespace

std::optional<int32_t> OptionIndexOf(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return std::nullopt;
  const uint16_t low = bytes.size() > 1 ? static_cast<uint16_t>(bytes[0] | bytes[1] << 8) : bytes[0];
  const auto index = static_cast<int16_t>(low);
  if (index < 0) return std::nullopt;
  return index;
}

// Tells the list that one of its rows was activated. It names the list weakly: a row outlives nothing it points to.
class COptionListWidget::RowListener final : public ActivationListener {
 public:
  explicit RowListener(COptionListWidget& list) : list_(&list) {}
  void OnActivated(uint32_t argument) override {
    if (COptionListWidget* list = list_.Get()) list->OnRowActivated(argument);
  }

 private:
  WeakRef<COptionListWidget> list_;
};

COptionListWidget::COptionListWidget(CView& parent)
    : CWidgetBase(parent), scroller_(WidgetScroller::Create(InnerView(), ScrollerOrientation::Vertical)) {
  CView& list = CView::Create(*scroller_->GetView());
  listView_ = &list;
  scroller_->WidgetScrollerSetContent(list);
  list.SetAutoSize(true);
  list.SetLayoutObject(MakeRef<ListLayout>(ListAxis::Vertical));
  list.SetAutoHeight(true);
  CView& view = *GetView();
  view.SetFrameShadow(true);
  view.SetFrameStroke(true);
  view.SetFrameFill(true);
  SetFrameColor(kListFrameColor);
  SetFillColor(kListFillColor);
  OnLeftChanged();
  OnTopChanged();
}

const OptionListData* COptionListWidget::Options() const {
  if (!OptionListData::Holds(DataType())) return nullptr;
  return NodeRecordAs<OptionListData>(Data());
}

COptionRow* COptionListWidget::RowAt(int32_t index) const {
  return index >= 0 ? Row(static_cast<size_t>(index)) : nullptr;
}

// ---- Rows.

void COptionListWidget::SetUpRow(COptionRow& row) {
  // Each look from the row colours, else from the list's own colours of the look.
  for (const LookState look : kRowColorLooks) {
    const size_t at = LookIndex(look);
    row.SetLookColors(look, rowText_[at] != 0 ? rowText_[at] : colors_.text[at],
                      rowBack_[at] != 0 ? rowBack_[at] : colors_.back[at]);
  }
  const size_t selected = LookIndex(LookState::Selected);
  row.SetLookColors(LookState::Selected, colors_.text[selected], 0);
  row.SetFont(font_, fontSize_);
  // Every row shows its colours from the start, not only once the highlight has passed over it.
  row.ApplyStateLook();
}

void COptionListWidget::SetData(std::unique_ptr<NodeData> record) {
  CWidgetBase::SetData(std::move(record));
  const OptionListData* options = Options();
  CView* list = listView_.Get();
  if (!options || !list) return;
  marker_ = ListMarker(*options).has_value();
  const size_t count = OptionRowCount(*options);
  visibleRows_ = static_cast<int32_t>(std::min<size_t>(kMostVisibleRows, count));

  // A shorter list than the last one keeps none of the rows it no longer has.
  while (rows_.size() > count) {
    if (COptionRow* row = rows_.back().Get())
      if (CView* view = row->GetView()) list->RemoveChild(*view);
    rows_.pop_back();
  }
  int32_t shownHeight = 0;
  for (size_t i = 0; i < count; ++i) {
    if (i == rows_.size() || !rows_[i].Get()) {
      Ref<COptionRow> row = MakeRef<COptionRow>(*list, list->GetWidth());
      row->SetActivationListener(MakeRef<RowListener>(*this), static_cast<uint32_t>(i));
      if (i == rows_.size())
        rows_.emplace_back(row.Get());
      else
        rows_[i] = row.Get();
    }
    COptionRow& row = *rows_[i].Get();
    SetUpRow(row);
    row.SetValueFormat(value_format::kText);
    CView* label = row.Label().GetView();
    if (label) {
      label->SetAutoHeight(true);
      label->SetLeft(kRowTextLeft);
      label->SetWidth(list->GetWidth() - kRowTextLeft);
    }
    const OptionListData::Option& option = options->options[i];
    const std::optional<ColouredEntry> coloured = option.hasText ? ParseColouredEntry(option.text) : std::nullopt;
    if (coloured) {
      // A coloured entry that counts no characters changes nothing of the row.
      if (!coloured->visible.empty()) {
        row.SetValueText(TextBytes(coloured->visible));
        row.SetLookColors(LookState::Normal, coloured->textColor, coloured->backColor);
        row.OnFocus();
        row.OnBlur();
      } else {
        row.SetValueText(TextBytes(u""));
      }
    } else {
      row.SetValueText(TextBytes(option.hasText ? StringView(option.text) : StringView()));
    }
    if (label && static_cast<int32_t>(i) < visibleRows_) shownHeight += label->GetHeight();
  }
  if (highlighted_ > LastRow()) highlighted_ = std::max(LastRow(), 0);
  if (selected_ > LastRow()) selected_ = std::max(LastRow(), 0);

  CView& view = *GetView();
  if (list->GetAutoHeight()) {
    if (shownHeight > 0) view.SetHeight(shownHeight + kFrameExtra);
  } else {
    view.SetHeight(InnerView().GetHeight() + kFrameExtra);
  }
}

void COptionListWidget::SetValueText(std::span<const uint8_t> bytes) {
  CWidgetBase::SetValueText(bytes);
  if (ValueFormat() != value_format::kOptionIndex) return;
  const std::optional<int32_t> index = OptionIndexOf(bytes);
  if (!index) return;
  selected_ = *index;
  if (selected_ >= static_cast<int32_t>(rows_.size())) return;
  if (COptionRow* old = RowAt(highlighted_)) old->OnBlur();
  highlighted_ = selected_;
  if (Focused())
    if (COptionRow* row = RowAt(highlighted_)) row->OnFocus();
}

// ---- Moving the highlight.

void COptionListWidget::MoveHighlight(int32_t index) {
  if (COptionRow* old = RowAt(highlighted_)) old->OnBlur();
  highlighted_ = index;
  if (COptionRow* row = RowAt(highlighted_)) row->OnFocus();
}

bool COptionListWidget::Beyond(int32_t index, Side side) const {
  const COptionRow* row = RowAt(index);
  const CView* label = row ? row->Label().GetView() : nullptr;
  if (!label) return false;
  const CView& area = InnerView();
  if (side == Side::Below) return label->GetAbsoluteY() + label->GetHeight() > area.GetAbsoluteY() + area.GetHeight();
  return label->GetAbsoluteY() < area.GetAbsoluteY();
}

void COptionListWidget::ScrollTo(int32_t index, AlignEdge edge) {
  COptionRow* row = RowAt(index);
  CView* label = row ? row->Label().GetView() : nullptr;
  CView* list = listView_.Get();
  if (!label || !list) return;
  const auto offset = static_cast<int32_t>(FrameInset() * GuiScaleY());
  WidgetAnimateAlign(*list, *label, InnerView(), offset, AlignAxis::Vertical, edge);
}

void COptionListWidget::MoveAndScroll(int32_t index, Side side) {
  MoveHighlight(index);
  if (Beyond(index, side)) ScrollTo(index, side == Side::Above ? AlignEdge::Start : AlignEdge::End);
}

void COptionListWidget::PageUp() {
  if (marker_ || highlighted_ <= 0) return;
  for (int32_t i = highlighted_; i >= 0; --i) {
    if (!Beyond(i, Side::Above)) continue;
    MoveAndScroll(std::max(i - visibleRows_ + 1, 0), Side::Above);
    return;
  }
}

void COptionListWidget::PageDown() {
  if (marker_ || !HasRows()) return;
  for (int32_t i = highlighted_; i <= LastRow(); ++i) {
    if (!Beyond(i, Side::Below)) continue;
    MoveAndScroll(std::min(i + visibleRows_ - 1, LastRow()), Side::Below);
    return;
  }
}

void COptionListWidget::ChooseAndCommit(int32_t index) {
  MoveHighlight(index);
  selected_ = index;
  // The row reports even from a list that is not shown (a closed drop-down's); the view keeps its own state after.
  CView& view = *GetView();
  const bool enabled = view.GetEnabled();
  view.SetEnabled(true);
  if (COptionRow* row = RowAt(highlighted_)) row->OnActivate();
  view.SetEnabled(enabled);
}

bool COptionListWidget::OnKey(KeyAction action) {
  switch (action) {
    case KeyAction::Up:
      if (HasRows()) MoveAndScroll(std::max(highlighted_ - 1, 0), Side::Above);
      return true;
    case KeyAction::Down:
      if (HasRows()) MoveAndScroll(std::min(highlighted_ + 1, LastRow()), Side::Below);
      return true;
    case KeyAction::PageUp: PageUp(); return true;
    case KeyAction::PageDown: PageDown(); return true;
    case KeyAction::Tab: return CWidgetBase::OnKey(action);
    case KeyAction::Enter:
      if (COptionRow* row = RowAt(highlighted_)) row->OnActivate();
      return true;
    case KeyAction::Plus:
      if (HasRows()) ChooseAndCommit(highlighted_ >= LastRow() ? 0 : highlighted_ + 1);
      return true;
    case KeyAction::Minus:
      if (HasRows()) ChooseAndCommit(highlighted_ <= 0 ? LastRow() : highlighted_ - 1);
      return true;
    case KeyAction::Escape:
      if (GetView()->GetEnabled()) OnListLeft();
      if (HasRows()) MoveHighlight(std::clamp(selected_, 0, LastRow()));
      return true;
    case KeyAction::Home:
      if (HasRows()) MoveAndScroll(0, Side::Above);
      return true;
    case KeyAction::End:
      if (HasRows()) MoveAndScroll(LastRow(), Side::Below);
      return true;
    default: return false;
  }
}

void COptionListWidget::OnRowActivated(size_t row) {
  if (!GetView() || !GetView()->GetEnabled()) return;
  OnOptionChosen(row);
}

void COptionListWidget::OnOptionChosen(size_t index) { Report(option_list_event::kChosen, OptionChosen{index}); }

void COptionListWidget::OnListLeft() { Report(option_list_event::kLeft); }

// ---- Pointer and focus.

void COptionListWidget::OnReleasedOver(const PointerAt&) {
  if (reportsRelease_ && GetView()->GetEnabled()) OnListLeft();
}

void COptionListWidget::OnFocus() {
  CWidgetBase::OnFocus();
  if (COptionRow* row = RowAt(highlighted_)) row->OnFocus();
}

void COptionListWidget::OnBlur() {
  CWidgetBase::OnBlur();
  if (COptionRow* row = RowAt(highlighted_)) row->OnBlur();
}

// ---- Geometry.

void COptionListWidget::OnLeftChanged() {
  const int32_t left = InnerView().GetLeft() + 1;
  scroller_->GetView()->SetLeft(left);
  if (CView* list = listView_.Get()) list->SetLeft(left);
}

void COptionListWidget::OnTopChanged() {
  const int32_t top = InnerView().GetTop();
  if (CView* list = listView_.Get()) list->SetTop(top);
  scroller_->GetView()->SetTop(top + FrameInset());
}

void COptionListWidget::OnWidthChanged() {
  FitContentWidth();
  const int32_t width = InnerView().GetWidth() - kListNarrowing;
  if (CView* list = listView_.Get(); list && !list->GetAutoWidth()) list->SetWidth(width);
  scroller_->GetView()->SetWidth(width);
}

void COptionListWidget::OnHeightChanged() {
  FitContentHeight();
  const int32_t height = InnerView().GetHeight();
  if (CView* list = listView_.Get(); list && !list->GetAutoHeight()) list->SetHeight(height);
  scroller_->GetView()->SetHeight(height - 2 * FrameInset());
}

// ---- Attributes.

void COptionListWidget::ApplyAttributes(const NodeAttr& first) {
  CWidgetBase::ApplyAttributes(first);
  CView& view = *GetView();
  const auto colour = [](const NodeAttr& attr) { return AttrU32(attr).value_or(0); };
  for (const NodeAttr* attr = &first; attr; attr = attr->next.get()) {
    const int32_t id = attr->id;
    if (id >= kAttrRowColorsFirst && id <= kAttrRowColorsLast) {
      const size_t pair = static_cast<size_t>(id - kAttrRowColorsFirst);
      const size_t look = LookIndex(kRowColorLooks[pair / 2]);
      (pair % 2 == 0 ? rowText_ : rowBack_)[look] = colour(*attr);
      continue;
    }
    switch (id) {
      case kAttrListAutoSize:
        if (const std::optional<bool> on = AttrFlag(*attr))
          if (CView* list = listView_.Get()) {
            list->SetAutoHeight(*on);
            list->SetAutoSize(*on);
          }
        break;
      case kAttrReportRelease: reportsRelease_ = AttrFlag(*attr).value_or(false); break;
      case kAttrTextColor:
        colors_.text[LookIndex(LookState::Normal)] = colour(*attr);
        view.SetTextColor(colour(*attr));
        break;
      case kAttrBackColor:
        colors_.back[LookIndex(LookState::Normal)] = colour(*attr);
        view.SetBackColor(colour(*attr));
        break;
      case kAttrFocusedTextColor: colors_.text[LookIndex(LookState::Focused)] = colour(*attr); break;
      case kAttrFocusedBackColor: colors_.back[LookIndex(LookState::Focused)] = colour(*attr); break;
      case kAttrHoverTextColor: colors_.text[LookIndex(LookState::Hover)] = colour(*attr); break;
      case kAttrHoverBackColor: colors_.back[LookIndex(LookState::Hover)] = colour(*attr); break;
      default: break;
    }
  }
}
