// The bytes of TXR_SETUP that follow the processor present at this start: its flag, the visibility of each form and
// question, the platform's current voltages, which Eco modes the board can hold, and the core topology.
#pragma once

#include "ocform/profile.h"
#include "ocform/txr_setup.h"

namespace ocform {

// EFI_NOT_FOUND, with nothing changed, when the platform has no PCD database.
Status TxrUpdateCapabilities(TxrSetup& setup, const PcdTokens& tokens);

// Copies the bytes that the driver computes for this processor (flag, visibility, Eco availability, topology,
// current voltages) from one record to another, so that nothing written from outside changes them.
void TxrCapabilitiesCopy(const TxrSetup& from, TxrSetup& to);

// Defaults with the capability bytes of this processor: what a missing variable or the browser's defaults give.
Result<TxrSetup> TxrFreshSetup(const PcdTokens& tokens);

}  // namespace ocform
