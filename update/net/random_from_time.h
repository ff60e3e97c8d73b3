// The clock-based number that serves as DNS transaction identifier, PPPoE Host-Uniq and PPP magic number.
#pragma once

#include "uefi/runtime_services.h"

uint32_t PPPOE_RandomFromTime(const Time& now);
