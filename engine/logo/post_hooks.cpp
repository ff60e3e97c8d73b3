#include "engine/logo/post_hooks.h"

#include "engine/setup_engine.h"

void PostLogoShow(SetupEngine& engine) { engine.logo().PostLogoShow(); }
void PostPendingReset(SetupEngine& engine) { engine.logo().PostPendingReset(); }
void PostLogoUhd(SetupEngine& engine) { engine.logo().PostLogoUhd(); }
void PostBoardImageUhd(SetupEngine& engine) { engine.logo().PostBoardImageUhd(); }
void BootLogoBeforeLaunch(SetupEngine& engine) { engine.logo().BootLogoBeforeLaunch(); }
