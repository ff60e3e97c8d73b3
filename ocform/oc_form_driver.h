// The overclocking form driver: recognises the processor, brings TXR_SETUP up to date, and publishes the form set
// with the Config Access protocol through which the setup reads, saves and defaults its settings.
#pragma once

#include "ocform/profile.h"
#include "uefi/guid.h"
#include "uefi/status.h"

namespace ocform {

inline constexpr Guid kOcFormSetGuid = "E39AC631-48ED-445E-9042-55B34F405843"_guid;

// EFI_UNSUPPORTED, with nothing read, written or installed, on a processor that the driver does not serve. The
// driver stays resident only when this succeeds.
Status TxrFormDriverInit(const OcFormProfile& profile);

// Brings the stored variable up to date for this processor and this layout; returns what was stored.
Status TxrSetupPrepare(const PcdTokens& tokens);

}  // namespace ocform
