// `CStateImageTextWidget`: a state image widget with a short label on its normal layer, centred unless the style
// places it. The label shows the value text as it is, whatever the value's format.
#pragma once

#include "gui/controls/text_label.h"
#include "widgets/images/state_image_widget.h"

class CStateImageTextWidget final : public CStateImageWidget {
 public:
  static constexpr int32_t kUnplaced = -1;
  static constexpr int32_t kDesignFontSize = 9;
  static constexpr int32_t kLabelWidth = 50;
  static constexpr uint32_t kLabelTextColor = 0xFFFFFFFF;
  // The centred label stands this much left of the exact middle.
  static constexpr int32_t kCentreShift = 3;

  enum AttrId : int32_t {
    WidgetAttrLabelX = 403,
    WidgetAttrLabelY = 404,
  };

  explicit CStateImageTextWidget(CView& parent);

  void ApplyAttributes(const NodeAttr& first) override;
  // UTF-16 text; an empty one changes nothing.
  void SetValueText(std::span<const uint8_t> bytes) override;
  void SetState(ItemState state) override;

  CTextLabel* Label() const { return label_.Get(); }

 private:
  void PlaceLabel();

  WeakRef<CTextLabel> label_;
  int32_t labelX_ = kUnplaced;
  int32_t labelY_ = kUnplaced;
};
