// The variables that a new machine of this board starts with, and the rule of its first start. The firmware under
// the board knows none of the setup's variables, so the board writes them once: the setup passwords' variable with
// the logo on and no password, the platform's Setup variable, the item switches with the key hint on and the hot-key
// wait; the default stores follow the board driver's file. A first start asks for setup through the board's POST
// notice; later starts show the logo and boot.
#pragma once

#include <array>
#include <memory>

#include "board/seeds/board_defaults.h"
#include "protocols/post_notice.h"
#include "uefi/handles.h"
#include "uefi/own_sections.h"
#include "uefi/variable.h"

// The firmware under the board writes its own Timeout at every start, before the board runs; the board keeps the
// wait that was written while boot services ran (by the setup, say) in a variable of its own and puts it back.
inline constexpr Variable kBoardTimeoutVariable{u"KestrelonTimeout", "5E0B8B7A-2C44-4C7B-9E2D-7A61C3F0D815"_guid};
// It puts its own language into PlatformLang at every start as well, so a language that the setup offers and the
// firmware does not know would be lost at the next start; the board keeps the language that was written and puts it
// back.
inline constexpr Variable kBoardLanguageVariable{u"KestrelonLang", "5E0B8B7A-2C44-4C7B-9E2D-7A61C3F0D815"_guid};
inline constexpr Variable kPlatformLangVariable{u"PlatformLang", kGlobalVariableGuid};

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
  // Writes what is missing and the default stores of the board driver's file `image`, puts the hot-key wait and the
  // language back,
  // and on a first start installs the notice.
  static Result<std::unique_ptr<BoardSeeds>> Plant(Handle image);
  BoardSeeds() = default;
  BoardSeeds(const BoardSeeds&) = delete;

  bool firstStart() const { return firstStart_; }

 private:
  bool firstStart_ = false;
  std::unique_ptr<FirstStartNotice> notice_;
};

// Writes each default store that the sections carry and that the machine does not hold as it is; the number
// written.
Result<size_t> DefaultStoresSeed(std::span<const OwnSection> sections);

// Keeps the board's copy of the hot-key wait in step with a Timeout that somebody wrote.
void BoardTimeoutWritten(Bytes value);

// Keeps the board's copy of the language in step with a PlatformLang that somebody wrote: a language code and its
// terminator; anything else is not kept.
void BoardLanguageWritten(Bytes value);

// Puts the board's copy of the language back into PlatformLang when the firmware changed it; nothing without a copy.
Status LanguageRestore();
