// The callback through which the driver that owns user profiles works with the setup's user-profile page: the page
// hands it the bytes of a profile file to load, or asks it for the bytes of a profile to save.
#pragma once

#include <cstdint>

#include "uefi/base.h"

enum class ProfileOperation : uint64_t { Load = 0, Save = 1 };

// For a load, `size` and `buffer` hold the file's bytes; for a save, the callback points them at the profile's.
using ProfileCallback = int64_t(EFIAPI*)(ProfileOperation operation, uint64_t* size, void** buffer);

// What a load answers.
namespace profile_result {
inline constexpr int64_t kLoaded = 0;
inline constexpr int64_t kDamaged = -1;
inline constexpr int64_t kOtherPlatform = -2;
inline constexpr int64_t kOtherProcessorFamily = -3;
inline constexpr int64_t kOtherControlVersion = -4;
}  // namespace profile_result
