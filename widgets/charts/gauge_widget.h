// `CGaugeWidget`, a round dial: a background picture, a tick scale drawn along a sweep from the start to the end
// angle with numbered major ticks, a needle and a centre cap that turn with the value, and the value as text.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "gui/controls/text_label.h"
#include "widgets/base/widget.h"
#include "widgets/text/value_format.h"

class CGaugeWidget final : public CWidgetBase {
 public:
  static constexpr int32_t kValueFontSize = 18;
  static constexpr uint32_t kValueColor = 0xFF404040;
  static constexpr int32_t kMajorTickWidth = 3;
  static constexpr int32_t kMajorTickLength = 8;
  static constexpr int32_t kMinorTickWidth = 2;
  static constexpr int32_t kMinorTickLength = 5;
  static constexpr uint32_t kMajorTickColor = 0xFFD06515;
  static constexpr uint32_t kMinorTickColor = 0xFF404040;
  static constexpr uint32_t kTickLabelColor = 0xFF404040;
  static constexpr uint32_t kUnitColor = 0xFF404040;
  static constexpr int32_t kTickLabelFontSize = 10;
  static constexpr int32_t kUnitFontSize = 12;
  static constexpr float kMajorSpacing = 30.0f;  // degrees
  static constexpr float kTickStep = 6.0f;       // degrees
  static constexpr float kRingFactor = 0.8f;
  // The scale that the needle's turn and the tick labels count against.
  static constexpr int32_t kFullScale = 900;
  // The needle's picture points along the 90-degree line.
  static constexpr int32_t kBaseTurn = 90;
  // The point about which the needle and the cap turn, in their views.
  static constexpr int32_t kPivot = 100;
  // The value's text sits at this fraction of the content's width and height.
  static constexpr double kValuePlace = 0.57;

  explicit CGaugeWidget(CView& parent);

  void Draw(Canvas& canvas) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;
  void ApplyAttributes(const NodeAttr& first) override;
  void SetValueText(std::span<const uint8_t> bytes) override;

  // A unit under the scale, such as "°C"; none by default.
  void SetUnitText(StringView text) { unit_ = String(text); }

  CView* NeedleView() const { return needle_.Get(); }
  CView* CapView() const { return cap_.Get(); }
  CTextLabel& ValueLabel() const { return *label_; }
  int32_t StartAngle() const { return startAngle_; }
  int32_t EndAngle() const { return endAngle_; }

 private:
  // The three pictures: the dial on the widget's view, the needle and the cap on their own.
  enum Layer : size_t { Background = 0, Needle = 1, Cap = 2, LayerCount = 3 };
  struct LayerImage {
    std::optional<Guid> source;
    uint16_t id = 0;
  };
  CView* LayerView(Layer layer) const;
  void ShowLayerFile(Layer layer, const Guid& file) const;
  void ShowLayerImage(Layer layer) const;
  void DrawScale(Canvas& canvas, const CView& view) const;
  // How the value reads: as its record says for a signed number, else in signed decimal.
  DisplayMode Display() const;

  WeakRef<CView> needle_;
  WeakRef<CView> cap_;
  Ref<CTextLabel> label_;
  std::array<LayerImage, LayerCount> layerImages_{};
  int32_t startAngle_ = 0;
  int32_t endAngle_ = 0;
  String unit_;
};
