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
  if (!hii_.font || !screen_) return;
  const String terminated(text);
  FontDisplayInfo colours{.foregroundColor = foreground,
                          .backgroundColor = background,
                          .fontInfoMask = kFontInfoSysFont | kFontInfoSysSize | kFontInfoSysStyle,
                          .fontInfo = {}};
  ImageOutput* image = nullptr;
  if (Failed(hii_.font->StringToImage(hii_.font, kHiiIgnoreLineBreak, terminated.c_str(), &colours, &image, 0, 0,
                                      nullptr, nullptr, nullptr)) ||
      !image) {
    return;
  }
  const PoolPtr<ImageOutput> record(image);
  const PoolPtr<BltPixel> bitmap(image->image.bitmap);
  screen_->GopDrawBlt({bitmap.get(), size_t{image->width} * image->height}, placement, image->width, image->height, x,
                      y, image->width);
}
