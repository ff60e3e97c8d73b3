#include "gui/controls/shape_control.h"

#include "gui/kit/canvas.h"

namespace {

// The stroke of a view whose height gives none.
constexpr float kDefaultStroke = 1;

}  // namespace

CShapeControl& CShapeControl::Create(CView& parent) {
  CView& view = CView::Create(parent);
  Ref<CShapeControl> shape = MakeRef<CShapeControl>();
  CShapeControl& created = *shape;
  view.SetControl(std::move(shape));
  return created;
}

void CShapeControl::Draw(Canvas& canvas) {
  const CView* view = GetView();
  if (view == nullptr) return;
  const int32_t width = view->GetWidth();
  const int32_t height = view->GetHeight();
  const float middle = static_cast<float>(height / 2);
  const float stroke = height < 0 ? kDefaultStroke : static_cast<float>(height);
  canvas.DrawLine(0, middle, static_cast<float>(width), middle, stroke, view->GetTextColor());
}
