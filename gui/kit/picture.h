// A decoded picture, shared: the image caches keep one reference and every view that shows it another, so a cache
// may let go of a picture at any time without taking it from under a view that is drawing it.
#pragma once

#include <utility>

#include "gui/kit/bitmap.h"
#include "gui/kit/ref.h"

class Picture : public RefCounted {
 public:
  explicit Picture(Bitmap bitmap) : bitmap_(std::move(bitmap)) {}

  const Bitmap& GetBitmap() const { return bitmap_; }
  int32_t Width() const { return static_cast<int32_t>(bitmap_.Width()); }
  int32_t Height() const { return static_cast<int32_t>(bitmap_.Height()); }

 private:
  Bitmap bitmap_;
};
