// The text kinds' hooks as the engine fires them: through its hook table, with the engine's default key table behind
// the key-mapping hook.
#pragma once

#include "engine/hook_table.h"
#include "forms/text/text_context.h"

class EngineTextHooks : public TextHooks {
 public:
  // `defaultKeyMap` maps a key when the build's table leaves the key-mapping hook out.
  EngineTextHooks(SetupEngine& engine, KeyMapHook defaultKeyMap) : engine_(engine), defaultKeyMap_(defaultKeyMap) {}

  KeyAction HookMapKeyAction(const KeyCodeData& key) override;
  void HookRejectedKey() override;
  TextBoxColors HookGetColorScheme() override;

  // The colour-scheme hook's positions of the boxes' foreground and background.
  static constexpr size_t kBoxForegroundPosition = 13;
  static constexpr size_t kBoxBackgroundPosition = 14;

 private:
  SetupEngine& engine_;
  KeyMapHook defaultKeyMap_;
};
