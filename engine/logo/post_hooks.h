// The POST screen's functions as the hook table names them.
#pragma once

class SetupEngine;

void PostLogoShow(SetupEngine& engine);
void PostPendingReset(SetupEngine& engine);
void PostLogoUhd(SetupEngine& engine);
void PostBoardImageUhd(SetupEngine& engine);
void BootLogoBeforeLaunch(SetupEngine& engine);
