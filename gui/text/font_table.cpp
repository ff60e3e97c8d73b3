#include "gui/text/font_table.h"

#include "engine/logo/post_screen.h"
#include "uefi/debug.h"

namespace {

std::vector<GuiFont>& Fonts() {
  static std::vector<GuiFont> fonts;
  return fonts;
}

}  // namespace

void GuiLoadFonts(std::span<const Handle> volumes) {
  GuiReleaseFonts();
  for (const Guid& file : kGuiFontFiles) {
    Result<PoolBuffer> bytes = FvFileRead(file, volumes);
    if (!bytes || bytes->empty()) continue;
    Result<std::shared_ptr<Typeface>> typeface = Typeface::FromFile(*std::move(bytes));
    if (!typeface) {
      DebugPrint("setup font %g refused: %r", file, typeface.status());
      continue;
    }
    Fonts().push_back({file, *std::move(typeface)});
  }
}

void GuiReleaseFonts() { Fonts().clear(); }

std::span<const GuiFont> GuiFonts() { return Fonts(); }

std::shared_ptr<Typeface> GuiFontFind(const Guid* file) {
  const auto& fonts = Fonts();
  if (fonts.empty()) return nullptr;
  if (file != nullptr) {
    for (const GuiFont& font : fonts) {
      if (font.file == *file) return font.typeface;
    }
  }
  return fonts.front().typeface;
}
