// The boot menu's entry in the hook table.
#pragma once

class SetupEngine;

// The default of the boot-menu hot-key hook: boots the menu's choice, then the other entries that are on.
void BootMenuHotKeyDefault(SetupEngine& engine);
