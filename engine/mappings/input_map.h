// The engine's default mappings from keys and pointer events to actions, and its default text colours. Each is the
// engine's entry of its hook; a board may register its own in its place. `InputMap` is how the text boxes and the
// graphical key dispatch ask: it fires the hook lists of the build with these defaults behind them.
#pragma once

#include <array>

#include "engine/hook_table.h"
#include "engine/mappings/key_action.h"
#include "protocols/key_code.h"

// A pointer event as the text boxes and the graphical layer pass it to the pointer-mapping hook: its first member
// says what happened; what follows belongs to the sender.
struct PointerEvent {
  uint32_t kind;
};

// The text attribute bytes (foreground in the low nibble, background in the high one) of the colour positions.
inline constexpr std::array<uint8_t, 15> kColorScheme = {0x70, 0x08, 0x70, 0x01, 0x70, 0x0F, 0x70, 0x01,
                                                         0x70, 0x0F, 0x01, 0x10, 0x0F, 0x0F, 0x10};

uint32_t KeyMapDefault(SetupEngine& engine, HookKeyRecord& key);
uint32_t MouseMapDefault(SetupEngine& engine, const void* event);
// Writes the scheme's byte to every position whose pointer is given.
uint64_t ColorSchemeDefault(SetupEngine& engine, const HookColorOutputs& outputs);

// The same mappings without the engine, for the callers that hold the key itself.
KeyAction KeyActionOf(const KeyCodeData& key);
KeyAction PointerActionOf(const PointerEvent* event);

class InputMap {
 public:
  explicit InputMap(SetupEngine& engine) : engine_(engine) {}

  // The last result of the build's key-mapping hook list, or the default's when the build lists none.
  KeyAction HookMapKeyAction(const KeyCodeData& key);
  // The same for a pointer event; a null event maps to nothing by default.
  KeyAction HookMapMouseAction(const PointerEvent* event);

 private:
  SetupEngine& engine_;
};
