// `CShapeControl`: a bar across its view in the view's text colour, as thick as the view is high; the shape widget
// uses it for separators.
#pragma once

#include "gui/controls/control.h"

class CShapeControl final : public CControl {
 public:
  // A shape in a new view under `parent`, which holds the view.
  static CShapeControl& Create(CView& parent);
  // Use `Create`.
  CShapeControl() = default;

  void Draw(Canvas& canvas) override;
};
