// The setup's fonts: three font files of the firmware volumes, loaded by file name in a fixed order when setup starts
// and released when it ends. Styles and labels name a font by its file's GUID; the first loaded font serves whatever
// names none or names one that is missing.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "gui/kit/typeface.h"
#include "uefi/guid.h"

// In loading order, which is also the order in which faces stand in for each other's missing characters.
inline constexpr Guid kGuiFontText = "10131007-9EDD-469F-A07A-6D875C1FF85F"_guid;
inline constexpr Guid kGuiFontCjk = "5C617E2E-B148-41C2-A6BA-886BC6A09420"_guid;
inline constexpr Guid kGuiFontTitle = "F1D5B606-ABF8-4DD1-93F3-165EFB07C8A1"_guid;
inline constexpr Guid kGuiFontFiles[] = {kGuiFontText, kGuiFontCjk, kGuiFontTitle};

struct GuiFont {
  Guid file;
  std::shared_ptr<Typeface> typeface;
};

// Reads each font file from the first of `volumes` that has it. A file that is missing, empty or not a font is
// skipped: the setup goes on with the others, or without text.
void GuiLoadFonts(std::span<const Handle> volumes);
// Releases every font; the glyph cache is purged by the caller once nothing draws any more.
void GuiReleaseFonts();
std::span<const GuiFont> GuiFonts();
// The font of the file named `file`, else the first loaded one; null when none is loaded.
std::shared_ptr<Typeface> GuiFontFind(const Guid* file);
