// The POST screen as the hand-over sees it: its view of the screen, answered by the POST screen.
#pragma once

#include "engine/logo/post_screen.h"
#include "engine/post/post_needs.h"

class PostScreenLink final : public PostScreen {
 public:
  explicit PostScreenLink(PostLogoScreen& screen) : screen_(screen) {}

  bool PostScreenStarted() override { return screen_.PostScreenStarted(); }
  void PostScreenStart() override { screen_.PostScreenStart(); }
  void PostKeyTimerClose() override { screen_.PostKeyTimerClose(); }
  void VersionStringsBuild() override { screen_.VersionStringsBuild(); }
  bool PostLogoShown() override { return screen_.PostLogoShown(); }
  void PostLogoShownClear() override { screen_.PostLogoShownClear(); }
  void GopClearScreen() override { screen_.GopClearScreen(); }
  void BgrtMarkNotDisplayed() override { screen_.BgrtMarkNotDisplayed(); }
  Status GopProgressBarStep() override { return screen_.GopProgressBarStep(); }
  void GopProgressBarSet(const ProgressBar& bar) override { screen_.gop().progressBar() = bar; }
  // The image comes without its size: the size is the one that its own header gives.
  void BootFlowImageDraw(size_t x, size_t y, const uint8_t* bmp) override;
  Status PostDisplayTextImage(StringView text, size_t x, size_t y, uint32_t placement, BltPixel foreground,
                              BltPixel background) override {
    return screen_.PostDisplayTextImage(text, static_cast<int64_t>(x), static_cast<int64_t>(y),
                                        static_cast<Placement>(placement), foreground, background);
  }

 private:
  PostLogoScreen& screen_;
};

// The hand-over's needs with the POST screen filled in, unless a test has given its own.
inline PostNeeds PostNeedsWithScreen(PostNeeds needs, PostScreen& screen) {
  if (!needs.screen) needs.screen = &screen;
  return needs;
}
