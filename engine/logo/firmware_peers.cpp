#include "engine/logo/firmware_peers.h"

#include "uefi/handles.h"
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

void FirmwarePostScreenPeers::PostDisplayTextImage(StringView text, int64_t x, int64_t y, Placement placement,
                                                   BltPixel foreground, BltPixel background) {
  if (!screen_) return;
  const Result<EngineStrings::TextImage> image = strings_.HiiStringToImage(text, foreground, background);
  if (!image) return;
  screen_->GopDrawBlt(image->pixels, placement, static_cast<int64_t>(image->width), static_cast<int64_t>(image->height),
                      x, y, static_cast<int64_t>(image->width));
}
