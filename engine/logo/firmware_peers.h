// The POST screen's peers in the engine: the console's Graphics Output, the console-control protocol, a black clear,
// text rendered by HII Font, the engine's text screen with its re-initialisation through the post manager's text link,
// and the post manager's progress bar.
#pragma once

#include "engine/logo/post_screen.h"

class SetupEngine;

class FirmwarePostScreenPeers final : public PostScreenPeers {
 public:
  explicit FirmwarePostScreenPeers(SetupEngine& engine) : engine_(engine) {}

  GraphicsOutputProtocol* GopLocate() override;
  ConsoleControlProtocol* ConsoleControl() override;
  bool TextScreenReady() override;
  // The grid shrinks to a smaller console mode, its POST messages re-laid for the fewer columns; a larger mode is
  // switched to the one that fits the grid unless the logo is to be shown. A mode that cannot be read gives 80 x 24.
  void TextGridFit(bool logoShown) override;
  void ScreenReinitialize() override;
  void GopClearScreen() override;
  Result<BltImage> TextImage(StringView text, BltPixel foreground, BltPixel background) override;
  void PostProgressBarShow() override;

 private:
  SetupEngine& engine_;
};
