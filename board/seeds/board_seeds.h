// The variables that a new machine of this board starts with, and the rule of its first start. The firmware under
// the board knows none of the setup's variables, so the board writes them once: the setup passwords' variable with
// the logo on and no password, the platform's Setup variable, the item switches with the key hint on, and the hot-key
// wait. A first start asks for setup through the board's POST notice; later starts show the logo and boot.
#pragma once

#include <array>
#include <memory>

#include "protocols/post_notice.h"
#include "uefi/handles.h"
#include "uefi/variable.h"

inline constexpr Variable kSetupPasswordsVariable{u"KYRLYNSetup", "C811FA38-42C8-4579-A9BB-60E94EDDFB34"_guid};
inline constexpr size_t kSetupPasswordsSize = 81;
inline constexpr size_t kSetupPasswordsLogoMode = 80;
inline constexpr uint8_t kLogoShown = 1;

inline constexpr Variable kPlatformSetupVariable{u"Setup", "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"_guid};
inline constexpr size_t kPlatformSetupSize = 462;
// The byte that lets POST notices be gathered; the board's first-start notice is one.
inline constexpr size_t kPlatformSetupNotices = 4;

inline constexpr Variable kTimeoutVariable{u"Timeout", kGlobalVariableGuid};
// The firmware under the board writes its own Timeout at every start, before the board runs; the board keeps the
// wait that the setup or the operating system chose in a variable of its own and puts it back.
inline constexpr Variable kBoardTimeoutVariable{u"KestrelonTimeout", "5E0B8B7A-2C44-4C7B-9E2D-7A61C3F0D815"_guid};
inline constexpr uint16_t kBoardTimeoutSeconds = 3;

// The board's Setup variable as a new machine has it: the same bytes as the board's standard defaults.
std::array<uint8_t, kPlatformSetupSize> BoardPlatformSetupDefault();

// The first-start notice: it applies, is pending, and asks for setup when it is shown.
class FirstStartNotice {
 public:
  static Result<std::unique_ptr<FirstStartNotice>> Install();
  FirstStartNotice() = default;
  FirstStartNotice(const FirstStartNotice&) = delete;

 private:
  PostNoticeProtocol notice_{};
  PostNoticeFilterProtocol filter_{};
  InstalledProtocol noticeInstalled_;
  InstalledProtocol filterInstalled_;
};

class BoardSeeds {
 public:
  // Writes what is missing, puts the hot-key wait back, and on a first start installs the notice.
  static Result<std::unique_ptr<BoardSeeds>> Plant();
  BoardSeeds() = default;
  BoardSeeds(const BoardSeeds&) = delete;

  bool firstStart() const { return firstStart_; }

 private:
  bool firstStart_ = false;
  std::unique_ptr<FirstStartNotice> notice_;
};

// Keeps the board's copy of the hot-key wait in step with a Timeout that somebody wrote.
void BoardTimeoutWritten(Bytes value);
