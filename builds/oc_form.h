// The entry points of the two builds of the overclocking form driver, each with the tokens of its platform and the
// revision of the configuration service that it speaks.
#pragma once

#include "ocform/profile.h"
#include "uefi/status.h"

struct SystemTable;

inline constexpr ocform::OcFormProfile kOcFormProfile{
    .name = "OcForm",
    .revision = ocform::ConfigRevision::Numbered,
    .tokens = {.vddioCurrent = 562,
               .vttCurrent = 577,
               .platformValue = 869,
               .pptLimit = 565,
               .tdcLimit = 486,
               .edcLimit = 487,
               .vddgCcdOverride = 594,
               .vddgIodOverride = 595},
};

inline constexpr ocform::OcFormProfile kOcFormBProfile{
    .name = "OcFormB",
    .revision = ocform::ConfigRevision::Typed,
    .tokens = {.vddioCurrent = 472,
               .vttCurrent = 492,
               .platformValue = 692,
               .pptLimit = 406,
               .tdcLimit = 407,
               .edcLimit = 408,
               .vddgCcdOverride = 509,
               .vddgIodOverride = 510},
};

Status OcFormMain(Handle image, SystemTable* system);
Status OcFormBMain(Handle image, SystemTable* system);
