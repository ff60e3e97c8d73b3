// The engine's side of the post-display override: finds another driver's override once, and before every call that
// it forwards hands it the engine's state and binds it to this image.
#pragma once

#include "protocols/post_display_override.h"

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
