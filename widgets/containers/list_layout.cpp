#include "widgets/containers/list_layout.h"

void ListLayout::Arrange(CView& view) {
  int32_t position = startOffset_;
  // A child's own handlers may change the children while it moves; the walk keeps to the children as they were.
  const std::vector<Ref<CView>> children = view.Children();
  for (const Ref<CView>& child : children) {
    if (!child->GetVisible() || child->GetLayoutExcluded()) continue;
    if (axis_ == ListAxis::Vertical) {
      child->SetTop(position);
      position += child->GetHeight();
    } else {
      child->SetLeft(position);
      position += child->GetWidth();
    }
    position += spacing_;
  }
}
