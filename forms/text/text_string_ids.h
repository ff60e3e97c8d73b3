// The ids of the engine's own strings that the text boxes show. They are fixed: other drivers pass them to the
// post-manager boxes, so the engine's string package must give each text its id.
#pragma once

#include "uefi/base.h"

namespace text_string {

inline constexpr StringId kGeneralHelp = 26;
inline constexpr StringId kKeyHelp = 27;
inline constexpr StringId kLoadPreviousValuesTitle = 32;
inline constexpr StringId kLoadPreviousValues = 33;
inline constexpr StringId kLoadFailSafeDefaultsTitle = 34;
inline constexpr StringId kLoadFailSafeDefaults = 36;
inline constexpr StringId kLoadOptimizedDefaultsTitle = 37;
inline constexpr StringId kLoadOptimizedDefaults = 39;
inline constexpr StringId kSaveAndExitTitle = 40;
inline constexpr StringId kSaveAndExit = 42;
inline constexpr StringId kSaveAndResetTitle = 43;
inline constexpr StringId kSaveAndReset = 45;
inline constexpr StringId kSaveSetupValuesTitle = 46;
inline constexpr StringId kSaveConfiguration = 47;
inline constexpr StringId kExitWithoutSavingTitle = 48;
inline constexpr StringId kExitWithoutSaving = 49;
inline constexpr StringId kResetWithoutSavingTitle = 50;
inline constexpr StringId kResetWithoutSaving = 51;
inline constexpr StringId kSaveUserDefaultsTitle = 52;
inline constexpr StringId kRestoreUserDefaultsTitle = 53;
inline constexpr StringId kRestoreUserDefaults = 54;
inline constexpr StringId kOk = 56;
inline constexpr StringId kCancel = 57;
inline constexpr StringId kYes = 58;
inline constexpr StringId kNo = 59;
inline constexpr StringId kInvalidPassword = 20;
inline constexpr StringId kClearOldPassword = 70;
inline constexpr StringId kErrorTitle = 71;
inline constexpr StringId kWarningTitle = 72;
inline constexpr StringId kSecureBootShellNotice = 73;
inline constexpr StringId kInvalidInputRange = 74;
inline constexpr StringId kBootOptionNameReserved = 114;
inline constexpr StringId kSetBootOptionNameAndPath = 115;
inline constexpr StringId kSetDriverOptionNameAndPath = 116;
inline constexpr StringId kReservedBootOption = 117;
inline constexpr StringId kProgressBoxTitle = 118;
inline constexpr StringId kProgressBoxMessage = 119;
inline constexpr StringId kClearOld = 143;

}  // namespace text_string
