// The board's firmware volume, which the build links into the loader image.
#pragma once

#include "uefi/base.h"

namespace loader {

// Defined by the source that the build generates for the loader image.
Bytes BoardVolume();

}  // namespace loader
