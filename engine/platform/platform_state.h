// What the platform hooks keep between their calls while the driver runs.
#pragma once

#include "engine/platform/csm_policy.h"
#include "engine/platform/legacy_region_tables.h"
#include "engine/platform/platform_hooks.h"

struct PlatformHookState {
  CsmPolicy csm;
  LegacyRegionTables legacyRegion;
  SetupEnteredNotice setupEntered;
};
