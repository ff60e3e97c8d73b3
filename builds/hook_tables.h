// The hook tables of the two builds of the setup driver.
#pragma once

#include "engine/hook_table.h"

// The first processor family's build, SetupUi.
extern const HookTable kSetupUiHooks;
// The second processor family's build, SetupUiB.
extern const HookTable kSetupUiBHooks;
