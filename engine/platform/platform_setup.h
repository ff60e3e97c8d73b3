// What the platform hooks share: the platform's Setup variable with the bytes they read and write, the working
// copies of variables that they reach through the setup services, and the ACPI RSDP.
#pragma once

#include "protocols/setup_variables.h"
#include "uefi/bytes.h"
#include "uefi/variable.h"

namespace platform_setup {
// Non-zero when TPM support is selected.
inline constexpr size_t kTpmSupport = 0x2A;
// The CSM policy that the user chose; 0 leaves it to the firmware.
inline constexpr size_t kCsmPolicy = 0x1BB;
// The CSM state worked out at each save.
inline constexpr size_t kCsmState = 0x1BC;
inline constexpr uint8_t kCsmEnabled = 1;
inline constexpr uint8_t kCsmDisabled = 2;
// The option-ROM policies that go back to theirs whenever the firmware decides the CSM state.
inline constexpr size_t kOptionRomPolicies = 0x1C1;
inline constexpr std::array<uint8_t, 5> kOptionRomPolicyDefaults = {0, 5, 5, 2, 5};
// Non-zero when the OS is to find the RSDP's address in a variable.
inline constexpr size_t kPublishRsdp = 0x1CD;
}  // namespace platform_setup

// The working copy of a variable that setup holds, found through the installed setup services; EFI_NOT_FOUND
// without them or without the variable. Changes written into it are saved with setup.
Result<MutableBytes> ServicesWorkingCopy(const Variable& variable);

// The ACPI RSDP from the configuration table, the ACPI 2.0 one before the 1.0 one; null without either.
const void* RsdpFind();
