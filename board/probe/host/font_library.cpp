#include "board/probe/font_library.h"

FT_Library NewFontLibrary() {
  FT_Library library = nullptr;
  return FT_Init_FreeType(&library) == 0 ? library : nullptr;
}
