#include "engine/boot/order/boot_menu_hooks.h"

#include "engine/setup_engine.h"

void BootMenuHotKeyDefault(SetupEngine& engine) { engine.bootMenu().BootMenuBootSelection(); }
