#include "forms/text/screen_reinitialize.h"

#include "protocols/console_control.h"
#include "uefi/handles.h"

namespace {

void ClearConsole(SimpleTextOutputProtocol& out) {
  out.EnableCursor(&out, false);
  out.SetAttribute(&out, kTextAttributeNormal);
  out.ClearScreen(&out);
}

}  // namespace

void ScreenReinitialize(TextScreen& screen, ScreenReinitNeeds& needs) {
  SimpleTextOutputProtocol* out = gSystem->conOut;
  if (!out) return;
  PostState& postState = needs.PostState();
  if (postState <= PostState::InSetup) postState = PostState::TextPostScreen;
  if (auto* control = LocateProtocol<ConsoleControlProtocol>()) control->SetMode(control, ConsoleScreenMode::Text);

  size_t columns = 0;
  size_t rows = 0;
  if (!out->mode || Failed(out->QueryMode(out, static_cast<size_t>(out->mode->mode), &columns, &rows))) {
    screen.SetGridSize(TextScreen::kFallbackColumns, TextScreen::kFallbackRows);
  } else if (rows > screen.rows() && columns > screen.columns()) {
    // The grid is never enlarged: a larger console is set to the grid's size.
    screen.ConsoleSetModeForSize();
  }
  ClearConsole(*out);
  if (postState > PostState::InSetup) {
    needs.BgrtMarkNotDisplayed();
    return;
  }

  size_t imageRows = 0;
  if (GraphicsOutputProtocol* gop = screen.gop(); gop && gop->mode && gop->mode->info) {
    const size_t width = gop->mode->info->horizontalResolution;
    const size_t height = gop->mode->info->verticalResolution;
    const size_t gridWidth = screen.columns() * TextScreen::kCellWidthPixels;
    const size_t gridHeight = screen.rows() * TextScreen::kCellHeightPixels;
    const size_t x = width > gridWidth ? (width - gridWidth) / 2 : 0;
    const size_t y = height > gridHeight ? (height - gridHeight) / 2 : 0;
    const size_t imageHeight = needs.TextScreenImageDraw(x, y);
    needs.BgrtMarkNotDisplayed();
    imageRows = (imageHeight + TextScreen::kCellHeightPixels - 1) / TextScreen::kCellHeightPixels;
  }
  out->ClearScreen(out);
  out->EnableCursor(out, false);
  screen.PostMessageRegionPlace(imageRows);
  needs.HookScreenReinitialized();
}
