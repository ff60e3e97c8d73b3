// Texts that the graphical setup makes up at run time (dialog titles and messages) kept as strings of the program's
// own package, in every language it has, so that a dialog that shows string ids can show them.
#pragma once

#include "engine/setup_engine.h"

// Sets `text` under `id` in every language of the program's own package, as a new string when `id` is 0; the id
// that the text now has, 0 when the package took none.
StringId EngineTextSet(SetupEngine& engine, StringId id, StringView text);
