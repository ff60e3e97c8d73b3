// Scales a POST image to the size it is shown at.
#pragma once

#include "forms/screen/blt_image.h"

// Bilinear scaling in 8.8 fixed point; the reserved byte of each destination pixel is left as it was. A destination
// of height 0 is left alone.
void PostImageScale(const BltImage& source, BltImage& destination);
