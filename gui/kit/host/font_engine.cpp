#include "gui/kit/font_engine.h"

FT_Library FontEngine() {
  static FT_Library library = [] {
    FT_Library started = nullptr;
    return FT_Init_FreeType(&started) == 0 ? started : nullptr;
  }();
  return library;
}
