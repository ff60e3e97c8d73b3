// Rectangles of the graphical layer: `RectF` in screen coordinates (bounds, dirty areas, clips) and `RectI` for a part
// of a bitmap. Both run from left/top inclusive to right/bottom exclusive.
#pragma once

#include <algorithm>
#include <cstdint>

struct RectF {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;

  float Width() const { return right - left; }
  float Height() const { return bottom - top; }
  bool IsEmpty() const { return !(left < right && top < bottom); }

  // Strict: rectangles that only touch, and empty ones, do not intersect.
  bool Intersects(const RectF& other) const {
    return !IsEmpty() && !other.IsEmpty() && left < other.right && other.left < right && top < other.bottom &&
           other.top < bottom;
  }
  // Empty (all zero) when they do not intersect.
  RectF Intersection(const RectF& other) const {
    if (!Intersects(other)) return {};
    return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
            std::min(bottom, other.bottom)};
  }
  // An empty side adds nothing.
  RectF Union(const RectF& other) const {
    if (other.IsEmpty()) return *this;
    if (IsEmpty()) return other;
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
  }
  // Edges may touch.
  bool Contains(const RectF& other) const {
    return left <= other.left && top <= other.top && other.right <= right && other.bottom <= bottom;
  }
  RectF Offset(float dx, float dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  RectF Outset(float amount) const { return {left - amount, top - amount, right + amount, bottom + amount}; }

  bool operator==(const RectF&) const = default;
};

struct RectI {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;

  bool IsEmpty() const { return width <= 0 || height <= 0; }
  bool operator==(const RectI&) const = default;
};

// The axis-aligned hull of `rect` turned by `degrees` clockwise about (`pivotX`, `pivotY`), its corners truncated to
// whole pixels.
RectF RotatedHull(const RectF& rect, int32_t degrees, float pivotX, float pivotY);
