// The board's defaults: the platform's Setup variable as a new machine has it, and the default stores that the
// setup program loads its standard and manufacturing defaults from. The build writes the stores with the setup's
// own store writer and puts them into sections of the board driver's file.
#pragma once

#include <array>

#include "uefi/guid.h"
#include "uefi/variable.h"

inline constexpr Variable kPlatformSetupVariable{u"Setup", "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"_guid};
inline constexpr size_t kPlatformSetupSize = 462;
// The byte that lets POST notices be gathered; the board's first-start notice is one.
inline constexpr size_t kPlatformSetupNotices = 4;
inline constexpr uint8_t kNoticesOn = 1;

inline constexpr Variable kTimeoutVariable{u"Timeout", kGlobalVariableGuid};
inline constexpr uint16_t kBoardTimeoutSeconds = 3;

// The sections of the board driver's file that hold the two default stores.
inline constexpr Guid kStdDefaultsSection = "3F1C6A52-8E0D-4B7A-A1D4-5C2E9B7F0A61"_guid;
inline constexpr Guid kMfgDefaultsSection = "3F1C6A52-8E0D-4B7A-A1D4-5C2E9B7F0A62"_guid;

inline std::array<uint8_t, kPlatformSetupSize> BoardPlatformSetupDefault() {
  std::array<uint8_t, kPlatformSetupSize> setup{};
  setup[kPlatformSetupNotices] = kNoticesOn;
  return setup;
}

// The default stores, as the setup program reads them.
inline constexpr Guid kDefaultStoresVendor = "4599D26F-1A11-49B8-B91F-858745CFF824"_guid;
inline constexpr Variable kStdDefaultsVariable{u"StdDefaults", kDefaultStoresVendor};
inline constexpr Variable kMfgDefaultsVariable{u"MfgDefaults", kDefaultStoresVendor};
