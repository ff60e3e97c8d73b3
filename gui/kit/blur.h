// The blurs of the graphical layer, our own as Cairo has none: the backdrop blur that frosts the frame behind a
// dialog, and the soft blur under text glows and frame shadows. Both cost the same whatever their radius: running
// sums slide along each row and column.
#pragma once

#include <cstdint>

#include "gui/kit/bitmap.h"

// The backdrop blur's box: 21 x 21 pixels.
inline constexpr int32_t kBackdropBlurRadius = 10;

// Blurs the top-left `width` x `height` pixels of the frame in place with a 21 x 21 box; positions beyond an edge take
// the edge pixel. The result is opaque. Nothing happens when the working memory cannot be had.
void SurfaceBoxBlur(Bitmap& frame, int32_t width, int32_t height);

// Blurs every channel of a premultiplied bitmap in place, so that a drawn shape becomes a soft one of about `radius`
// pixels: three box passes each way, which come close to a Gaussian. Transparent beyond the edges. Nothing happens for
// a radius below 1.
void SoftBlur(Bitmap& bitmap, int32_t radius);
