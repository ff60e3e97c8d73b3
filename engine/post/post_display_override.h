// The engine's side of the post-display override: finds another driver's override once, and before every call that
// it forwards hands it the engine's state and binds it to this image. The password prompt's steps, and the whole
// prompt, go to it through a console that stands in front of the engine's own.
#pragma once

#include "engine/passwords/password_needs.h"
#include "protocols/post_display_override.h"

class PostManager;

// Where the engine's state lives, as the override is told of it; a null pointer is handed over as such.
struct PostOverrideState {
  HiiHandle engineHii = nullptr;
  void* languageTable = nullptr;
  size_t languageCount = 0;
  GraphicsOutputProtocol* graphicsOutput = nullptr;
  void* postState = nullptr;
  void* logoShown = nullptr;
  void* screenFlags = nullptr;
  uint16_t* bootOrderDisabledMarker = nullptr;
  uint16_t* driverOrderDisabledMarker = nullptr;
  const void* bgrtTable = nullptr;
  void* bgrtTableKey = nullptr;
};

class PostDisplayOverride {
 public:
  // Locates the override once (a failed locate is tried again next time), hands it `state` value by value and binds
  // it; the result is that of the last value handed over, or the locate's failure.
  Status PostDisplayOverrideBind(Handle image, const PostOverrideState& state);

  // The override when it is installed and bound; null otherwise. Every forwarding call asks this first.
  PostDisplayOverrideProtocol* Bound(Handle image, const PostOverrideState& state) {
    return Succeeded(PostDisplayOverrideBind(image, state)) ? override_ : nullptr;
  }

 private:
  PostDisplayOverrideProtocol* override_ = nullptr;
};

// The password prompt's console: each step goes to the bound override when it offers that step, and to the engine's
// own console otherwise. The screen's saving and clearing and the dead stop stay the engine's.
class OverridePasswordConsole final : public PasswordConsole {
 public:
  OverridePasswordConsole(PostManager& post, PasswordConsole& own) : post_(post), own_(own) {}

  void ScreenSave() override { own_.ScreenSave(); }
  void ScreenRestore() override { own_.ScreenRestore(); }
  void ScreenClear() override { own_.ScreenClear(); }
  size_t StringWidth(StringId id) override { return own_.StringWidth(id); }
  // The override draws its own box, label lines and all: it is given the title and the width.
  void PasswordPromptBoxDraw(StringId title, size_t width, size_t labelLines, size_t& column, size_t& row) override;
  void PasswordMessageShow(size_t width, StringId id, size_t column, size_t row, bool wait) override;
  Status PasswordRead(std::span<char16_t> buffer, size_t column, size_t row) override;
  void DeadKeyLoop() override { own_.DeadKeyLoop(); }
  // A level outside those that the engine knows grants nothing.
  std::optional<AccessLevel> PasswordPromptTakenOver(PromptMode mode, size_t& attemptsLeft) override;

 private:
  PostManager& post_;
  PasswordConsole& own_;
};
