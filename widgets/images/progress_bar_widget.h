// `CProgressBarWidget`: a horizontal bar whose length shows a value against a maximum, on a white track; the progress
// dialog and the update pages use it.
#pragma once

#include "widgets/base/widget.h"

class CProgressBarWidget final : public CWidgetBase {
 public:
  static constexpr uint32_t kTrackColor = 0xFFFFFFFF;
  static constexpr uint32_t kBarColor = 0xFFF08040;
  // Without a maximum the value is a percentage.
  static constexpr uint32_t kDefaultMaximum = 100;
  static constexpr uint32_t kPercent = 100;
  // The bar starts one pixel inside the track and leaves a pixel below.
  static constexpr int32_t kBarInset = 1;
  static constexpr int32_t kInitialBarWidth = 2;

  explicit CProgressBarWidget(CView& parent);

  void ApplyAttributes(const NodeAttr& first) override;
  // A u32 value; the tree gives no maximum, so the value is a percentage.
  void SetValueText(std::span<const uint8_t> bytes) override;
  // The bar shows `value` against `maximum` (0: against 100), in whole percent of the track less its two edges.
  void SetProgress(uint32_t value, uint32_t maximum);
  void OnWidthChanged() override;
  void OnHeightChanged() override;
  CView* GetChildView() override { return GetView(); }

  CView* Bar() const { return bar_.Get(); }

 private:
  WeakRef<CView> bar_;
};

// The bar's length for a track `trackWidth` wide: (track - 2) x whole percent / 100. A track narrower than its edges
// gives no bar; a value above the maximum gives a bar longer than the track, which the track cuts.
int32_t ProgressBarLength(int32_t trackWidth, uint32_t value, uint32_t maximum);
