// After defaults are loaded, the TPM fields of setup's first variable take the values that the platform found the
// TPM in, rather than the compiled defaults: its configuration record, whether the TPM interface answers at all,
// and which PCR banks are active.
#pragma once

#include "uefi/base.h"

class SetupEngine;

// The TPM interface's first register; it reads all ones where no TPM answers.
inline constexpr PhysicalAddress kTpmInterfaceAddress = 0xFED40000;
inline constexpr uint8_t kTpmInterfaceMissing = 0xFF;

// The hook entry.
void TpmDefaultsApply(SetupEngine& engine);
