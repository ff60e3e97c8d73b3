// `CShapeWidget`: a separator line, a band two pixels high across the middle of the widget, which dialogs and pages
// draw between a title and a body.
#pragma once

#include "gui/controls/shape_control.h"
#include "widgets/base/widget.h"

class CShapeWidget final : public CWidgetBase {
 public:
  static constexpr int32_t kLineHeight = 2;
  // The line's colour without a normal text colour.
  static constexpr uint32_t kFallbackColor = 0xFFFFFFFF;

  explicit CShapeWidget(CView& parent);

  void ApplyAttributes(const NodeAttr& first) override;
  void OnLeftChanged() override;
  void OnTopChanged() override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;
  CView* GetChildView() override { return shape_.Get(); }

 private:
  // The band lies across the content view with its top edge at half the content view's height.
  void PlaceLine();

  WeakRef<CView> shape_;
};
