#include "widgets/containers/flow_layout.h"

#include <algorithm>
#include <vector>

#include "gui/kit/rect.h"

namespace {

RectF BoundsAt(float x, float y, const CView& child) {
  return {x, y, x + static_cast<float>(child.GetWidth()), y + static_cast<float>(child.GetHeight())};
}

RectF PlacedBounds(const CView& child) {
  return BoundsAt(static_cast<float>(child.GetLeft()), static_cast<float>(child.GetTop()), child);
}

// The first obstacle that the rectangle overlaps, in list order.
const RectF* FirstOverlap(const std::vector<RectF>& obstacles, const RectF& place) {
  for (const RectF& obstacle : obstacles) {
    if (place.Intersects(obstacle)) return &obstacle;
  }
  return nullptr;
}

// Each step moves the candidate past one obstacle, to its right or below it, so a placement needs at most a step per
// obstacle and row; the bound ends the search should negative gaps ever make a step go back.
size_t StepBound(size_t obstacles) { return (obstacles + 1) * (obstacles + 1); }

}  // namespace

void FlowLayout::Arrange(CView& view) {
  std::vector<CView*> children;
  children.reserve(view.Children().size());
  for (const Ref<CView>& child : view.Children()) children.push_back(child.Get());
  if (rightAligned_) {
    FlowRight(view, children);
  } else {
    FlowLeft(view, children);
  }
  MeasureContent(children);
}

void FlowLayout::FlowLeft(CView& host, const std::vector<CView*>& children) {
  std::vector<RectF> obstacles;
  for (CView* child : children) {
    if (child->GetLayoutExcluded()) obstacles.push_back(PlacedBounds(*child));
  }
  const auto hostWidth = static_cast<float>(host.GetWidth());
  for (CView* child : children) {
    if (child->GetLayoutExcluded()) continue;
    auto x = static_cast<float>(startX_);
    auto y = static_cast<float>(startY_);
    const auto width = static_cast<float>(child->GetWidth());
    size_t steps = StepBound(obstacles.size());
    while (const RectF* obstacle = FirstOverlap(obstacles, BoundsAt(x, y, *child))) {
      if (steps-- == 0) break;
      x = static_cast<float>(horizontalGap_) + obstacle->right;
      if (x + width > hostWidth) {
        x = static_cast<float>(startX_);
        y = static_cast<float>(verticalGap_) + obstacle->bottom;
      }
    }
    child->SetLeft(static_cast<int32_t>(x));
    child->SetTop(static_cast<int32_t>(y));
    obstacles.push_back(PlacedBounds(*child));
  }
}

void FlowLayout::FlowRight(CView& host, const std::vector<CView*>& children) {
  std::vector<RectF> obstacles;
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    if ((*child)->GetLayoutExcluded()) obstacles.push_back(PlacedBounds(**child));
  }
  const auto hostWidth = static_cast<float>(host.GetWidth());
  const auto hostHeight = static_cast<float>(host.GetHeight());
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    CView& child = **it;
    if (child.GetLayoutExcluded()) continue;
    const auto width = static_cast<float>(child.GetWidth());
    auto x = hostWidth - static_cast<float>(kRightAlignedMargin) - width;
    auto y = hostHeight - static_cast<float>(child.GetHeight());
    size_t steps = StepBound(obstacles.size());
    while (const RectF* obstacle = FirstOverlap(obstacles, BoundsAt(x, y, child))) {
      if (steps-- == 0) break;
      x = static_cast<float>(static_cast<int32_t>(obstacle->left - width - static_cast<float>(kRightAlignedGap)));
      if (x < 0) {
        x = static_cast<float>(startX_);
        y = static_cast<float>(verticalGap_) + obstacle->bottom;
      }
    }
    child.SetLeft(static_cast<int32_t>(x));
    child.SetTop(static_cast<int32_t>(y));
    obstacles.push_back(PlacedBounds(child));
  }
}

void FlowLayout::MeasureContent(const std::vector<CView*>& children) {
  // The rows end at the first hidden child: what follows it is not part of the group's height.
  int32_t top = 0;
  int32_t bottom = 0;
  bool first = true;
  for (CView* child : children) {
    if (!child->GetVisible()) break;
    const int32_t childBottom = child->GetTop() + child->GetHeight();
    top = first ? child->GetTop() : std::min(top, child->GetTop());
    bottom = first ? childBottom : std::max(bottom, childBottom);
    first = false;
  }
  contentHeight_ = top == bottom ? 0 : bottom - top + 2 * startY_;
}
