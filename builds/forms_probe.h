// A test build of the setup driver that lets a machine test see the forms engine at work before the hand-over is
// built: its post manager, called by the boot manager once every controller is connected, parses every form set,
// builds the variable cache, reads every store and logs what it found. It is never part of a board's firmware.
#pragma once

#include "engine/setup_engine.h"

extern const BuildConfiguration kSetupUiFormsProbeBuild;

// Parses, builds the cache and reads every store, logging each package list with forms, each form set, and each
// store; the parse's status.
Status FormsProbeRun(SetupEngine& engine);

Status SetupUiFormsProbeMain(Handle image, SystemTable* system);
