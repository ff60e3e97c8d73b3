// `FanPointLayout`, the layout of a fan chart's points layer. It places nothing: the user drags the points. It makes
// each point a draggable, hidden view that the chart's own layout passes by, remembers the points in the order they
// were added, and keeps them in order while one moves: on the temperature axis each inner point stays 5 degrees from
// its neighbours, and the duty never falls from left to right.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "gui/kit/ref.h"
#include "gui/view/view.h"

class FanPointLayout final : public LayoutObject {
 public:
  // The chart's pixels for 100 degrees across and for 100 % duty down.
  static constexpr int32_t kTemperatureSpanPx = 495;
  static constexpr int32_t kDutySpanPx = 246;
  // Inner points keep this far from their neighbours, in degrees.
  static constexpr int32_t kTemperatureGap = 5;

  explicit FanPointLayout(CView& layer) : layer_(&layer) {}

  void Layout(CView&) override {}
  void OnChildAdded(CView& view, CView& child) override;
  void OnChildRemoved(CView& view, CView& child) override;

  // The chart's margins (left, top, right, bottom), in screen pixels; kept for the page, the points are not placed.
  void SetMargins(const std::array<int32_t, 4>& margins) { margins_ = margins; }
  const std::array<int32_t, 4>& Margins() const { return margins_; }

  // Dragging is only for the Manual curve; the order rules rest while it is off.
  void SetDragEnabled(bool on) { dragEnabled_ = on; }
  bool DragEnabled() const { return dragEnabled_; }

  // The points in the order they were added; views that went are left out.
  std::vector<CView*> Points() const;

  // Chart x position and temperature, each way, as the readout and the order rules count them.
  static int32_t TemperatureOf(int32_t px);
  static int32_t PixelsOf(int32_t temperature);
  // The duty in % of a point's top.
  static int32_t DutyOf(int32_t top);

 private:
  class PointListener;

  // After the moved point's left or top changed.
  void KeepOrderX(CView& moved);
  void KeepOrderY(CView& moved);
  void ShowReadout(CView& moved) const;
  void RepaintChart() const;
  // The moved point's place in the order; none when it is not one of the points.
  std::optional<size_t> IndexOf(const CView& moved) const;

  WeakRef<CView> layer_;
  std::array<int32_t, 4> margins_{};
  std::vector<WeakRef<CView>> order_;
  bool dragEnabled_ = true;
  bool keeping_ = false;  // a rule is moving points: the moves it makes start no rule of their own
};
