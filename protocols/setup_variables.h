// The variables that the setup program and the board both read and write: the setup passwords' variable, the
// platform's Setup variable and the two default stores. Their layouts are fixed; the offsets below are the ones
// that the board sets.
#pragma once

#include "uefi/guid.h"
#include "uefi/variable.h"

// The encoded passwords (two fields of 40 bytes) and the boot-logo mode.
inline constexpr Variable kSetupPasswordsVariable{u"KYRLYNSetup", "C811FA38-42C8-4579-A9BB-60E94EDDFB34"_guid};
inline constexpr size_t kSetupPasswordsSize = 81;
inline constexpr size_t kSetupPasswordsLogoMode = 80;
inline constexpr uint8_t kLogoModeText = 0, kLogoModeShown = 1, kLogoModeNative = 2;

inline constexpr Variable kPlatformSetupVariable{u"Setup", "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"_guid};
inline constexpr size_t kPlatformSetupSize = 462;
// Non-zero: the platform's POST notices are gathered.
inline constexpr size_t kPlatformSetupNotices = 4;

// NVRAM store images of the variables' standard and manufacturing defaults.
inline constexpr Guid kDefaultStoresVendor = "4599D26F-1A11-49B8-B91F-858745CFF824"_guid;
inline constexpr Variable kStdDefaultsVariable{u"StdDefaults", kDefaultStoresVendor};
inline constexpr Variable kMfgDefaultsVariable{u"MfgDefaults", kDefaultStoresVendor};

inline constexpr Variable kTimeoutVariable{u"Timeout", kGlobalVariableGuid};
