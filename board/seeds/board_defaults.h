// The board's defaults: the platform's Setup variable as a new machine has it, and the default stores that the
// setup program loads its standard and manufacturing defaults from. The build writes the stores with the setup's
// own store writer and puts them into sections of the board driver's file.
#pragma once

#include <array>

#include "protocols/board_stores.h"
#include "protocols/setup_variables.h"

// The board gathers POST notices: its first-start notice is one.
inline constexpr uint8_t kNoticesOn = 1;
inline constexpr uint16_t kBoardTimeoutSeconds = 3;

// The sections of the board driver's file that hold the two default stores.
inline constexpr Guid kStdDefaultsSection = "3F1C6A52-8E0D-4B7A-A1D4-5C2E9B7F0A61"_guid;
inline constexpr Guid kMfgDefaultsSection = "3F1C6A52-8E0D-4B7A-A1D4-5C2E9B7F0A62"_guid;

// The standard values of the board's forms; every byte that they do not name is 0.
inline constexpr uint8_t kBoardEnabled = 1;
inline constexpr uint16_t kBoardBaseClockTenthsMhz = 1000;
inline constexpr uint8_t kBoardTemperatureWarning = 90;
// The power-on alarm's first date and time, until the user sets one: 1 January 2026, 07:00.
inline constexpr uint16_t kBoardWakeYear = 2026;
inline constexpr uint8_t kBoardWakeMonth = 1, kBoardWakeDay = 1, kBoardWakeHour = 7;

inline std::array<uint8_t, kPlatformSetupSize> BoardPlatformSetupDefault() {
  std::array<uint8_t, kPlatformSetupSize> setup{};
  setup[kPlatformSetupNotices] = kNoticesOn;
  setup[board_setup::kSvmMode] = kBoardEnabled;
  setup[board_setup::kBootNumLock] = kBoardEnabled;
  setup[board_setup::kOnboardAudio] = kBoardEnabled;
  setup[board_setup::kOnboardLan] = kBoardEnabled;
  setup[board_setup::kAboveFourGDecoding] = kBoardEnabled;
  for (size_t port = 0; port < board_setup::kSataPortCount; ++port)
    setup[board_setup::kSataPortEnable + port] = kBoardEnabled;
  setup[board_setup::kBaseClock] = kBoardBaseClockTenthsMhz & 0xFF;
  setup[board_setup::kBaseClock + 1] = kBoardBaseClockTenthsMhz >> 8;
  setup[board_setup::kTempWarning] = kBoardTemperatureWarning;
  setup[board_setup::kTuningProfile] = board_setup::kTuningNormal;
  // The reference board opens setup on its Brisk page.
  setup[board_setup::kStartInBrisk] = kBoardEnabled;
  setup[board_setup::kWakeDate] = kBoardWakeYear & 0xFF;
  setup[board_setup::kWakeDate + 1] = kBoardWakeYear >> 8;
  setup[board_setup::kWakeDate + 2] = kBoardWakeMonth;
  setup[board_setup::kWakeDate + 3] = kBoardWakeDay;
  setup[board_setup::kWakeTime] = kBoardWakeHour;
  return setup;
}
