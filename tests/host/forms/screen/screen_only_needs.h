// What the GOP screen helpers need, for a test or fuzzer that has a screen and nothing else: no console control, no
// text screen, no BGRT to mark.
#pragma once

#include "forms/screen/gop_screen.h"

class ScreenOnlyNeeds final : public GopScreenNeeds {
 public:
  explicit ScreenOnlyNeeds(GraphicsOutputProtocol& gop) : gop_(gop) {}
  GraphicsOutputProtocol* GopLocate() override { return &gop_; }
  ConsoleControlProtocol* ConsoleControl() override { return nullptr; }
  bool TextScreenReady() override { return false; }
  void ScreenReinitialize() override {}
  void BgrtMarkNotDisplayed() override {}

 private:
  GraphicsOutputProtocol& gop_;
};
