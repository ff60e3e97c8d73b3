// The POST screen's peers as this driver has them until the text screen joins: the console's Graphics Output, the
// console-control protocol, a black clear and text drawn with HII Font. The text screen's own steps do nothing.
#pragma once

#include "engine/engine_strings.h"
#include "engine/logo/post_screen.h"

class FirmwarePostScreenPeers final : public PostScreenPeers {
 public:
  explicit FirmwarePostScreenPeers(EngineStrings& strings) : strings_(strings) {}

  // Text is drawn through the POST screen's helpers, so that it is placed and clipped as images are.
  void Attach(GopScreen& screen) { screen_ = &screen; }

  GraphicsOutputProtocol* GopLocate() override;
  ConsoleControlProtocol* ConsoleControl() override;
  bool TextScreenReady() override { return false; }
  void TextGridFit(bool) override {}
  void ScreenReinitialize() override {}
  void GopClearScreen() override;
  void PostDisplayTextImage(StringView text, int64_t x, int64_t y, Placement placement, BltPixel foreground,
                            BltPixel background) override;
  void PostProgressBarShow() override {}

 private:
  EngineStrings& strings_;
  GopScreen* screen_ = nullptr;
};
