// The board's profile files: a saved profile loads back into the settings, and a short, foreign, altered or
// mismatched file is refused with its reason while the settings stay as they were.
#include "board/forms/user_profiles.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/host_firmware.h"

namespace board_forms {
namespace {

TEST(BoardUserProfiles, ASavedProfileLoadsBackAndABadOneChangesNothing) {
  HostFirmware firmware;
  std::vector<uint8_t> settings(462);
  for (size_t i = 0; i < settings.size(); ++i) settings[i] = static_cast<uint8_t>(i * 7);
  const std::vector<uint8_t> file = ProfileEncode(settings);
  ASSERT_EQ(file.size(), kProfileHeaderSize + settings.size());

  std::vector<uint8_t> target(settings.size(), 0);
  EXPECT_EQ(ProfileDecode(file, target), profile_result::kLoaded);
  EXPECT_EQ(target, settings);

  const auto changed = [&](size_t offset, uint8_t value) {
    std::vector<uint8_t> copy = file;
    copy[offset] = value;
    return copy;
  };
  const struct {
    std::vector<uint8_t> file;
    int64_t result;
  } kCases[] = {
      {{}, profile_result::kDamaged},
      {std::vector<uint8_t>(file.begin(), file.begin() + 30), profile_result::kDamaged},
      {std::vector<uint8_t>(file.begin(), file.end() - 1), profile_result::kDamaged},
      {changed(0, 'X'), profile_result::kDamaged},
      {changed(4, 'Q'), profile_result::kOtherPlatform},
      {changed(20, 0x19), profile_result::kOtherProcessorFamily},
      {changed(24, 2), profile_result::kOtherControlVersion},
      {changed(28, 0x10), profile_result::kOtherControlVersion},
      {changed(kProfileHeaderSize + 5, 0xEE), profile_result::kDamaged},
  };
  for (const auto& c : kCases) {
    std::vector<uint8_t> untouched(settings.size(), 0x5A);
    EXPECT_EQ(ProfileDecode(c.file, untouched), c.result);
    EXPECT_EQ(untouched, std::vector<uint8_t>(settings.size(), 0x5A));
  }
  // Extra bytes after the settings are no profile of this board either.
  std::vector<uint8_t> longer = file;
  longer.push_back(0);
  EXPECT_EQ(ProfileDecode(longer, target), profile_result::kDamaged);
}

}  // namespace
}  // namespace board_forms
