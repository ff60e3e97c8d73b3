// The board's user profiles: the Tools tab's "Orba User Profile" entry asks the setup to open its user-profile page,
// and this unit owns what a "*.CMO" file holds: a header that names the board, its processor family and the layout of
// the settings, a CRC-32 over the settings, and the platform's Setup variable as setup has it now. Loading checks all
// of that before a byte of the settings changes; the loaded values then stand in setup like edits, until a save.
#pragma once

#include <span>
#include <vector>

#include "protocols/user_profile.h"
#include "uefi/status.h"

namespace board_forms {

// The file's header.
inline constexpr char kProfileMagic[4] = {'K', 'S', 'P', 'F'};
inline constexpr size_t kProfileBoardNameSize = 16;
inline constexpr char kProfileBoardName[] = "Kestrelon";
inline constexpr uint32_t kProfileProcessorFamily = 0x17;
// The layout of the settings that a profile carries; a new layout of the Setup variable counts this up.
inline constexpr uint16_t kProfileControlVersion = 1;
inline constexpr size_t kProfileHeaderSize = 4 + kProfileBoardNameSize + 4 + 2 + 2 + 4 + 4;

// The profile of these settings.
std::vector<uint8_t> ProfileEncode(std::span<const uint8_t> settings);
// Checks a profile and, when it fits, copies its settings into `settings`, which keeps its size. Answers with the
// page's result codes: damaged (short, foreign or a wrong CRC), for another board, processor family or layout.
int64_t ProfileDecode(std::span<const uint8_t> file, std::span<uint8_t> settings);

// Opens the setup's user-profile page; EFI_NOT_READY outside setup.
Status UserProfileLaunch();

}  // namespace board_forms
