// Handing the saved settings to the processor's configuration service. Each setting is declared once, in a table
// that reads like the list of what the processor takes: where the value lies, when it is passed, and the parameter
// number and token under which the two revisions of the service know it.
#pragma once

#include <optional>

#include "ocform/profile.h"
#include "ocform/txr_setup.h"
#include "ocform/value_rules.h"

namespace ocform {

// Passes every setting whose condition holds, in the table's order, and ends the service's sequence even when a
// setter fails. The first error is returned: the locate status when there is no service, a failed begin (which ends
// the apply at once), or the first setter or commit that failed. A value that the rules do not allow is not passed.
Status TxrApplySettings(const TxrSetup& setup, ConfigRevision revision, const ValueRules& rules);

// The SoC voltage as the identifier that the processor takes; nothing for 0 (not set) or a voltage above the top.
std::optional<uint8_t> SocVoltageId(uint32_t millivolts);

}  // namespace ocform
