#include "engine/mappings/load_defaults_hook.h"

#include "engine/setup_engine.h"

void LoadDefaultsHook(SetupEngine& engine, void* defaults, uint64_t) {
  SetupEngine::FormUnits* forms = engine.forms();
  if (!forms || !defaults) return;
  forms->save.LoadDefaults(*static_cast<const VarCacheArray*>(defaults));
}
