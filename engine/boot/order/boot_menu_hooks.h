// The boot menu's entry in the hook table.
#pragma once

#include "uefi/variable.h"

class SetupEngine;

// Set once the boot popup has run in this start (boot-service access only).
Variable BbsPopupCalledVariable();

// The default of the boot-menu hot-key hook: marks the boot popup as called, then boots the menu's choice and the
// other entries that are on.
void BootMenuHotKeyDefault(SetupEngine& engine);
