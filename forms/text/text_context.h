// What the text kinds need of the rest of the engine: the screen they draw on, the strings they show, the post state
// that says whether setup runs, and the hooks that map keys, pick colours and answer a key that a box refuses.
#pragma once

#include "engine/engine_strings.h"
#include "engine/mappings/key_action.h"
#include "engine/variables/post_manager_state.h"
#include "forms/text/text_screen.h"
#include "protocols/key_code.h"

// The box colours that the colour-scheme hook may change: white on blue unless it says otherwise.
struct TextBoxColors {
  uint8_t foreground = 0x0F;
  uint8_t background = 0x10;
};

// The engine's hooks as the text kinds fire them. The engine's key table and hook lists are behind it.
class TextHooks {
 public:
  virtual KeyAction HookMapKeyAction(const KeyCodeData& key) = 0;
  virtual void HookRejectedKey() = 0;
  virtual TextBoxColors HookGetColorScheme() = 0;

 protected:
  ~TextHooks() = default;
};

class SetupData;

struct TextContext {
  TextScreen& screen;
  EngineStrings& strings;
  TextHooks& hooks;
  // Boxes opened while setup runs put the screen back when they close.
  const PostState& postState;
  // Where an edit box finds the store offset of its question; without it the offset is 0.
  const SetupData* setupData = nullptr;
};
