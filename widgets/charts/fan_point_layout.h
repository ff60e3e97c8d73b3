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

  // Told after the order rules ran for a moved point, to repaint what changed.
  class Owner {
   public:
    virtual void OnPointsMoved() = 0;

   protected:
    ~Owner() = default;
  };

  FanPointLayout(CView& layer, Owner& owner) : layer_(&layer), owner_(&owner) {}
  // The owner is going; the points may still move while its views are taken apart.
  void ForgetOwner() { owner_ = nullptr; }

  void Layout(CView&) override {}
  void OnChildAdded(CView& view, CView& child) override;
  void OnChildRemoved(CView& view, CView& child) override;

  // The chart's margins (left, top, right, bottom), in screen pixels; kept for the page, the points are not placed.
  void SetMargins(const std::array<int32_t, 4>& margins) { margins_ = margins; }
  const std::array<int32_t, 4>& Margins() const { return margins_; }

  // Dragging is only for the Manual curve; the order rules rest while it is off.
  void SetDragEnabled(bool on) { dragEnabled_ = on; }
  bool DragEnabled() const { return dragEnabled_; }

  // The order has room for this many points; a further child is not recorded.
  static constexpr size_t kMaximumPoints = 11;

  // The points in the order they were added, views that went left out. A drag asks for them at every pointer step,
  // so they come without an allocation.
  class PointList {
   public:
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    CView* operator[](size_t i) const { return views_[i]; }
    // Null past the end.
    CView* at(size_t i) const { return i < count_ ? views_[i] : nullptr; }
    CView* const* begin() const { return views_.data(); }
    CView* const* end() const { return views_.data() + count_; }

   private:
    friend class FanPointLayout;
    std::array<CView*, kMaximumPoints> views_{};
    size_t count_ = 0;
  };
  PointList Points() const;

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
  // The moved point's place in the order; none when it is not one of the points.
  std::optional<size_t> IndexOf(const CView& moved) const;

  WeakRef<CView> layer_;
  Owner* owner_;
  std::array<int32_t, 4> margins_{};
  std::vector<WeakRef<CView>> order_;
  bool dragEnabled_ = true;
  bool keeping_ = false;  // a rule is moving points: the moves it makes start no rule of their own
};
