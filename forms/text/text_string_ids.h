// The ids of the engine's own strings that the text boxes show. They are fixed: other drivers pass them to the
// post-manager boxes; the engine's string files give each text its fixed id.
#pragma once

#include "resources/setup_strings.h"
#include "uefi/base.h"

namespace text_string {

inline constexpr StringId kGeneralHelp = Str::GeneralHelp;
inline constexpr StringId kKeyHelp = Str::KeyHelp;
inline constexpr StringId kLoadPreviousValuesTitle = Str::LoadPreviousValuesTitle;
inline constexpr StringId kLoadPreviousValues = Str::LoadPreviousValues;
inline constexpr StringId kLoadFailSafeDefaultsTitle = Str::LoadFailSafeDefaultsTitle;
inline constexpr StringId kLoadFailSafeDefaults = Str::LoadFailSafeDefaults;
inline constexpr StringId kLoadOptimizedDefaultsTitle = Str::LoadOptimizedDefaultsTitle;
inline constexpr StringId kLoadOptimizedDefaults = Str::LoadOptimizedDefaults;
inline constexpr StringId kSaveAndExitTitle = Str::SaveAndExitTitle;
inline constexpr StringId kSaveAndExit = Str::SaveAndExit;
inline constexpr StringId kSaveAndResetTitle = Str::SaveAndResetTitle;
inline constexpr StringId kSaveAndReset = Str::SaveAndReset;
inline constexpr StringId kSaveSetupValuesTitle = Str::SaveSetupValuesTitle;
inline constexpr StringId kSaveConfiguration = Str::SaveConfiguration;
inline constexpr StringId kExitWithoutSavingTitle = Str::ExitWithoutSavingTitle;
inline constexpr StringId kExitWithoutSaving = Str::ExitWithoutSaving;
inline constexpr StringId kResetWithoutSavingTitle = Str::ResetWithoutSavingTitle;
inline constexpr StringId kResetWithoutSaving = Str::ResetWithoutSaving;
inline constexpr StringId kSaveUserDefaultsTitle = Str::SaveUserDefaultsTitle;
inline constexpr StringId kRestoreUserDefaultsTitle = Str::RestoreUserDefaultsTitle;
inline constexpr StringId kRestoreUserDefaults = Str::RestoreUserDefaults;
inline constexpr StringId kOk = Str::Ok;
inline constexpr StringId kCancel = Str::Cancel;
inline constexpr StringId kYes = Str::Yes;
inline constexpr StringId kNo = Str::No;
inline constexpr StringId kInvalidPassword = Str::InvalidPassword;
inline constexpr StringId kClearOldPassword = Str::ClearOldPassword;
inline constexpr StringId kErrorTitle = Str::ErrorTitle;
inline constexpr StringId kWarningTitle = Str::WarningTitle;
inline constexpr StringId kSecureBootShellNotice = Str::SecureBootShellNotice;
inline constexpr StringId kInvalidInputRange = Str::InvalidInputRange;
inline constexpr StringId kBootOptionNameReserved = Str::BootOptionNameReserved;
inline constexpr StringId kSetBootOptionNameAndPath = Str::SetBootOptionNameAndPath;
inline constexpr StringId kSetDriverOptionNameAndPath = Str::SetDriverOptionNameAndPath;
inline constexpr StringId kReservedBootOption = Str::ReservedBootOption;
inline constexpr StringId kProgressBoxTitle = Str::ProgressBoxTitle;
inline constexpr StringId kProgressBoxMessage = Str::ProgressBoxMessage;
inline constexpr StringId kClearOld = Str::ClearOld;

}  // namespace text_string
