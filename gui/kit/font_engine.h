// The one FreeType library of the graphical layer, with the modules that the setup's fonts need: TrueType outlines in
// sfnt files and the anti-aliasing rasteriser. The firmware registers just those; the host takes its system library.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

// Started on first use and kept for the life of the driver; null when FreeType could not start. Call inside the
// library guard.
FT_Library FontEngine();
