// The entries of the two builds of the setup driver. Each keeps its engine for the life of the driver.
#pragma once

#include "engine/setup_engine.h"

extern const BuildConfiguration kSetupUiBuild;
extern const BuildConfiguration kSetupUiBBuild;

Status SetupUiMain(Handle image, SystemTable* system);
Status SetupUiBMain(Handle image, SystemTable* system);
