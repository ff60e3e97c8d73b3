#include "widgets/charts/fan_point_layout.h"

#include <algorithm>

#include "gui/controls/root_control.h"
#include "gui/view/render_manager.h"
#include "uefi/format.h"
#include "widgets/base/widget_control.h"

namespace {

constexpr ViewEventMask kLeftChanged = static_cast<ViewEventMask>(ViewEvent::LeftChanged);
constexpr ViewEventMask kTopChanged = static_cast<ViewEventMask>(ViewEvent::TopChanged);

constexpr float kPercent = 100.0f;
constexpr float kRoundHalf = 0.5f;

// The readout sits this far below the pointer, at this size, and is not shown where it would not fit this near the
// screen's right or bottom edge.
constexpr int32_t kReadoutBelowPointer = 32;
constexpr int32_t kReadoutWidth = 140;
constexpr int32_t kReadoutHeight = 25;
constexpr int32_t kReadoutRoomX = 115;
constexpr int32_t kReadoutRoomY = 57;

// Every view that joins the points layer is a widget's: the setup tree builds the points as button widgets, and the
// chart makes no views of its own there.
CWidgetControl* PointControl(const CView& point) { return static_cast<CWidgetControl*>(point.GetControl()); }

}  // namespace

// Held by a point's view; names the layout weakly, as the chart may go first.
class FanPointLayout::PointListener final : public ViewListener {
 public:
  PointListener(FanPointLayout& layout, CView& point, bool horizontal)
      : layout_(&layout), point_(&point), horizontal_(horizontal) {}
  void OnViewEvent() override {
    FanPointLayout* layout = layout_.Get();
    CView* point = point_.Get();
    if (!layout || !point) return;
    if (horizontal_) {
      layout->KeepOrderX(*point);
    } else {
      layout->KeepOrderY(*point);
    }
  }

 private:
  WeakRef<FanPointLayout> layout_;
  WeakRef<CView> point_;
  bool horizontal_;
};

int32_t FanPointLayout::TemperatureOf(int32_t px) {
  return static_cast<int32_t>(static_cast<float>(px) * kPercent / kTemperatureSpanPx + kRoundHalf);
}

int32_t FanPointLayout::PixelsOf(int32_t temperature) {
  return static_cast<int32_t>(static_cast<float>(temperature) * kTemperatureSpanPx / kPercent + kRoundHalf);
}

int32_t FanPointLayout::DutyOf(int32_t top) {
  return static_cast<int32_t>(static_cast<float>(kDutySpanPx - top) * kPercent / kDutySpanPx + kRoundHalf);
}

void FanPointLayout::OnChildAdded(CView&, CView& child) {
  child.SetPointerEnabled(true);
  child.SetLayoutExcluded(true);
  child.SetId(0);
  if (CWidgetControl* control = PointControl(child)) {
    control->EnableDragMove(true);
    control->MoveTracker()->SetMode(DragMode::Both);
  }
  child.AddListener(MakeRef<PointListener>(*this, child, true), kLeftChanged);
  child.AddListener(MakeRef<PointListener>(*this, child, false), kTopChanged);
  if (order_.size() < kMaximumPoints) order_.emplace_back(&child);
  child.SetVisible(false);
}

void FanPointLayout::OnChildRemoved(CView&, CView& child) {
  child.SetPointerEnabled(false);
  child.SetLayoutExcluded(false);
  if (CWidgetControl* control = PointControl(child)) control->EnableDragMove(false);
  std::erase_if(order_, [&](const WeakRef<CView>& point) { return point.Get() == &child || !point.Get(); });
}

FanPointLayout::PointList FanPointLayout::Points() const {
  PointList points;
  for (const WeakRef<CView>& point : order_)
    if (CView* view = point.Get()) points.views_[points.count_++] = view;
  return points;
}

std::optional<size_t> FanPointLayout::IndexOf(const CView& moved) const {
  const PointList points = Points();
  const auto found = std::find(points.begin(), points.end(), &moved);
  if (found == points.end()) return std::nullopt;
  return static_cast<size_t>(found - points.begin());
}

void FanPointLayout::KeepOrderX(CView& moved) {
  if (keeping_ || !dragEnabled_ || !layer_.Get() || !moved.GetVisible()) return;
  const std::optional<size_t> at = IndexOf(moved);
  if (!at) return;
  const PointList p = Points();
  const size_t i = *at;
  auto left = [&](size_t k) { return p[k]->GetLeft(); };
  auto right = [&](size_t k) { return p[k]->GetLeft() + p[k]->GetWidth(); };
  // The temperature that the moved point must take; none while it keeps its place. The first and last points are
  // never dragged: the inner points next to them may not pass them, the others keep their gaps.
  std::optional<int32_t> target;
  const size_t last = p.size() - 1;
  if (i > 0 && i < last) {
    if (i == 1 && left(1) < left(0)) {
      target = TemperatureOf(left(0));
    } else if (i > 1 && TemperatureOf(left(i)) <= TemperatureOf(right(i - 1))) {
      target = TemperatureOf(left(i - 1)) + kTemperatureGap;
    } else if (i + 1 == last && left(last) < left(i)) {
      target = TemperatureOf(left(last));
    } else if (i + 1 < last && TemperatureOf(left(i + 1)) <= TemperatureOf(right(i))) {
      target = TemperatureOf(left(i + 1)) - kTemperatureGap;
    }
  }
  keeping_ = true;
  if (target && PixelsOf(*target) != moved.GetLeft()) moved.SetLeft(PixelsOf(*target));
  keeping_ = false;
  if (owner_) owner_->OnPointsMoved();
  ShowReadout(moved);
}

void FanPointLayout::KeepOrderY(CView& moved) {
  CView* layer = layer_.Get();
  if (keeping_ || !dragEnabled_ || !layer) return;
  const std::optional<size_t> at = IndexOf(moved);
  if (!at) return;
  const PointList p = Points();
  const size_t i = *at;
  const size_t last = p.size() - 1;
  keeping_ = true;
  // Inside the layer first.
  const int32_t lowest = layer->GetTop() + layer->GetHeight() - moved.GetHeight();
  if (lowest < moved.GetTop()) {
    moved.SetTop(lowest);
  } else if (moved.GetTop() < layer->GetTop()) {
    moved.SetTop(layer->GetTop());
  }
  // No point left of the moved one lies lower (a smaller top is a higher duty), and the hidden first point bounds
  // it from below.
  if (i > 0) {
    int32_t m = moved.GetTop();
    if (!p[0]->GetVisible() && p[0]->GetTop() < m) {
      m = p[0]->GetTop();
      moved.SetTop(m);
    }
    for (size_t k = i; k-- > 0 && p[k]->GetVisible();) {
      if (p[k]->GetTop() >= m) break;
      p[k]->SetTop(m);
    }
  }
  // No point right of it lies higher, and the hidden last point bounds it from above.
  if (i + 1 < p.size()) {
    int32_t m = moved.GetTop();
    if (!p[last]->GetVisible() && m < p[last]->GetTop()) {
      m = p[last]->GetTop();
      moved.SetTop(m);
    }
    for (size_t k = i + 1; k < p.size() && p[k]->GetVisible(); ++k) {
      if (p[k]->GetTop() <= m) break;
      p[k]->SetTop(m);
    }
  }
  keeping_ = false;
  if (owner_) owner_->OnPointsMoved();
  ShowReadout(moved);
}

void FanPointLayout::ShowReadout(CView& moved) const {
  const CWidgetControl* control = PointControl(moved);
  if (!control || !control->MoveTracker() || !control->MoveTracker()->Captured()) return;
  const RenderManager& render = RenderManager::Get();
  const CView* cursor = render.CursorView();
  const CView* root = render.RootView();
  CTextBox* tooltip = RootControlGet().Tooltip();
  if (!cursor || !root || !tooltip || !tooltip->GetView()) return;
  const int32_t x = cursor->GetLeft();
  const int32_t y = cursor->GetTop();
  if (x + kReadoutRoomX >= root->GetWidth() || y + kReadoutRoomY >= root->GetHeight()) return;
  CView& box = *tooltip->GetView();
  if (box.GetLeft() != x || box.GetTop() != y + kReadoutBelowPointer) box.SetPosition(x, y + kReadoutBelowPointer);
  const String text = StrFormat(u"Temperature: %d\u00B0C\nFan Power Duty: %d%%", TemperatureOf(moved.GetLeft()),
                                DutyOf(moved.GetTop()));
  // The box already shows this reading, sized around it: it only follows the pointer. Laid out again, it would be
  // painted again at every step of the drag.
  if (box.GetVisible() && tooltip->Text() == StringView(text)) return box.BringToFront();
  box.SetWidth(kReadoutWidth);
  box.SetHeight(kReadoutHeight);
  box.SetVisible(true);
  box.BringToFront();
  tooltip->SetText(text);
}
