// The board's defaults: the platform's Setup variable as a new machine has it, and the default stores that the
// setup program loads its standard and manufacturing defaults from. The build writes the stores with the setup's
// own store writer and puts them into sections of the board driver's file.
#pragma once

#include <array>

#include "protocols/setup_variables.h"

// The board gathers POST notices: its first-start notice is one.
inline constexpr uint8_t kNoticesOn = 1;
inline constexpr uint16_t kBoardTimeoutSeconds = 3;

// The sections of the board driver's file that hold the two default stores.
inline constexpr Guid kStdDefaultsSection = "3F1C6A52-8E0D-4B7A-A1D4-5C2E9B7F0A61"_guid;
inline constexpr Guid kMfgDefaultsSection = "3F1C6A52-8E0D-4B7A-A1D4-5C2E9B7F0A62"_guid;

inline std::array<uint8_t, kPlatformSetupSize> BoardPlatformSetupDefault() {
  std::array<uint8_t, kPlatformSetupSize> setup{};
  setup[kPlatformSetupNotices] = kNoticesOn;
  return setup;
}
