#include "forms/text/engine_text_hooks.h"

#include <cstring>

#include "engine/setup_engine.h"

KeyAction EngineTextHooks::HookMapKeyAction(const KeyCodeData& key) {
  HookKeyRecord record{};
  static_assert(sizeof(record) == sizeof(key));
  std::memcpy(record.data(), &key, sizeof(key));
  const KeyMapHook fallback = defaultKeyMap_ ? defaultKeyMap_ : [](SetupEngine&, HookKeyRecord&) { return 0u; };
  return static_cast<KeyAction>(::HookMapKeyAction(engine_, engine_.hooks().mapKeyAction, fallback, record));
}

void EngineTextHooks::HookRejectedKey() { HookCallVoid(engine_, engine_.hooks().rejectedKey, EmptyHook); }

TextBoxColors EngineTextHooks::HookGetColorScheme() {
  TextBoxColors colors;
  HookColorOutputs outputs{};
  outputs[kBoxForegroundPosition] = &colors.foreground;
  outputs[kBoxBackgroundPosition] = &colors.background;
  // Without a colour scheme of the build's own, the boxes keep their white on blue.
  ::HookGetColorScheme(
      engine_, engine_.hooks().getColorScheme, [](SetupEngine&, const HookColorOutputs&) { return uint64_t{0}; },
      outputs);
  return colors;
}
