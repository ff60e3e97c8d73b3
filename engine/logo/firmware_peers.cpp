#include "engine/logo/firmware_peers.h"

#include <algorithm>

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

Result<BltImage> FirmwarePostScreenPeers::TextImage(StringView text, BltPixel foreground, BltPixel background) {
  const EngineStrings::TextImage line = TRY(strings_.HiiStringToImage(text, foreground, background));
  BltImage image = TRY(BltImage::Allocate(static_cast<uint32_t>(line.width), static_cast<uint32_t>(line.height)));
  std::copy(line.pixels.begin(), line.pixels.end(), image.pixels());
  return image;
}
