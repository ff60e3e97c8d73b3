// The engine's key mapping as the application object asks for it: the build's key-mapping hooks with the engine's
// default behind them, so that a board can move an action to another key for the graphical setup as for the text
// boxes.
#pragma once

#include "engine/mappings/input_map.h"
#include "gui/app/application.h"

class EngineKeyActions final : public KeyActionSource {
 public:
  explicit EngineKeyActions(SetupEngine& engine) : map_(engine) {}
  KeyAction Map(const KeyCodeData& key) override { return map_.HookMapKeyAction(key); }

 private:
  InputMap map_;
};
