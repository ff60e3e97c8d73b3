// What the containers add to the widgets' notification codes and events.
#pragma once

#include <cstdint>

#include "engine/mappings/key_action.h"

// A container below has put its children in a new order; the containers above relink theirs to match.
inline constexpr uint32_t kChildOrderChanged = 3;

// A key for a vertical list: as End, but the last row is only remembered as the focused one on every container above
// it, while the keyboard focus stays where it is (after a row was appended elsewhere).
inline constexpr KeyAction kKeyRememberLast = static_cast<KeyAction>(25);

// A descendant's content changed: the container repaints and tells the ones above.
inline constexpr uint32_t kContentChanged = 65545;
