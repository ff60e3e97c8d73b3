// The POST screen's peers as this driver has them until the text screen joins: the console's Graphics Output, the
// console-control protocol, a black clear and text rendered by HII Font. The text screen's own steps do nothing.
#pragma once

#include "engine/engine_strings.h"
#include "engine/logo/post_screen.h"

class FirmwarePostScreenPeers final : public PostScreenPeers {
 public:
  explicit FirmwarePostScreenPeers(EngineStrings& strings) : strings_(strings) {}

  GraphicsOutputProtocol* GopLocate() override;
  ConsoleControlProtocol* ConsoleControl() override;
  bool TextScreenReady() override { return false; }
  void TextGridFit(bool) override {}
  void ScreenReinitialize() override {}
  void GopClearScreen() override;
  Result<BltImage> TextImage(StringView text, BltPixel foreground, BltPixel background) override;
  void PostProgressBarShow() override {}

 private:
  EngineStrings& strings_;
};
