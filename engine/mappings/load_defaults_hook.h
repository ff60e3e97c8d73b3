// The engine's entry of the load-defaults hook, which the graphical load-defaults action fires: it loads the
// defaults that the action hands over. A board may register its own in its place.
#pragma once

#include <cstdint>

class SetupEngine;

// `defaults` is the engine's cache-shaped array of default values (a `VarCacheArray`), or null for none; the
// confirmation record that may follow it asks nothing of the engine's own loading.
void LoadDefaultsHook(SetupEngine& engine, void* defaults, uint64_t confirmation);
