// A FreeType library with the modules that the interface's fonts need: TrueType outlines in sfnt files, rendered
// by the anti-aliasing rasteriser. The firmware adds just those; the host takes its system library's defaults.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

// Null when FreeType could not start. Call inside the library guard.
FT_Library NewFontLibrary();
