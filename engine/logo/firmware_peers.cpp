#include "engine/logo/firmware_peers.h"

#include <algorithm>

#include "engine/setup_engine.h"
#include "uefi/handles.h"
#include "uefi/simple_text_output.h"
#include "uefi/system_table.h"

GraphicsOutputProtocol* FirmwarePostScreenPeers::GopLocate() {
  // The console's own display first: the one that the text screen is shown on.
  if (gSystem->consoleOutHandle) {
    if (auto* gop = ProtocolOn<GraphicsOutputProtocol>(gSystem->consoleOutHandle)) return gop;
  }
  return LocateProtocol<GraphicsOutputProtocol>();
}

ConsoleControlProtocol* FirmwarePostScreenPeers::ConsoleControl() { return LocateProtocol<ConsoleControlProtocol>(); }

void FirmwarePostScreenPeers::GopClearScreen() {
  GraphicsOutputProtocol* gop = GopLocate();
  if (!gop || !gop->mode || !gop->mode->info) return;
  BltPixel black{};
  gop->Blt(gop, &black, BltOperation::VideoFill, 0, 0, 0, 0, gop->mode->info->horizontalResolution,
           gop->mode->info->verticalResolution, 0);
}

Result<BltImage> FirmwarePostScreenPeers::TextImage(StringView text, BltPixel foreground, BltPixel background) {
  const EngineStrings::TextImage line = TRY(engine_.strings().HiiStringToImage(text, foreground, background));
  BltImage image = TRY(BltImage::Allocate(static_cast<uint32_t>(line.width), static_cast<uint32_t>(line.height)));
  std::copy(line.pixels.begin(), line.pixels.end(), image.pixels());
  return image;
}

bool FirmwarePostScreenPeers::TextScreenReady() { return engine_.textScreen().ready(); }

void FirmwarePostScreenPeers::TextGridFit(bool logoShown) {
  TextScreen& screen = engine_.textScreen();
  SimpleTextOutputProtocol* out = gSystem->conOut;
  size_t columns = 0, rows = 0;
  if (!out || !out->mode || Failed(out->QueryMode(out, static_cast<size_t>(out->mode->mode), &columns, &rows))) {
    screen.SetGridSize(TextScreen::kFallbackColumns, TextScreen::kFallbackRows);
    return;
  }
  if (screen.columns() > columns && screen.rows() > rows) {
    if (screen.ready()) screen.ScreenResizeColumns(columns);
    screen.SetGridSize(columns, rows);
  } else if (columns > screen.columns() && rows > screen.rows() && !logoShown) {
    screen.ConsoleSetModeForSize();
  }
}

void FirmwarePostScreenPeers::ScreenReinitialize() {
  if (PostTextScreen* text = engine_.post().needs().text) text->ScreenReinitialize();
}

void FirmwarePostScreenPeers::PostProgressBarShow() { engine_.post().PostProgressBarShow(); }
