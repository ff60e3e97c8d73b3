// The setup passwords and the access level they grant: the user and administrator passwords, stored encoded in the
// engine's password variable, the POST prompt, the setup-entry check, and the level that the hand-over, the boot
// menu and the pages respect. A failed prompt of three tries stops the machine.
#pragma once

#include <array>

#include "engine/passwords/password_needs.h"
#include "engine/post/post_manager.h"
#include "forms/config/callback_needs.h"

// The stored password variable: two encoded fields of 20 UTF-16 units and the boot-logo mode.
inline constexpr size_t kPasswordCharacters = 20;
inline constexpr size_t kPasswordFieldSize = kPasswordCharacters * sizeof(char16_t);
inline constexpr size_t kUserPasswordOffset = 0;
inline constexpr size_t kAdministratorPasswordOffset = kPasswordFieldSize;
inline constexpr size_t kSetupPasswordVarSize = 2 * kPasswordFieldSize + 1;
inline constexpr size_t kPasswordAttempts = 3;

// The multiplier is a build setting, so that a board can choose its own; stored passwords depend on it.
#ifndef SETUP_PASSWORD_MULTIPLIER
#error "SETUP_PASSWORD_MULTIPLIER is set by the build"
#endif
inline constexpr uint16_t kPasswordMultiplier = SETUP_PASSWORD_MULTIPLIER;

// Encodes a password in place: upper-cases 'a' to 'z', then XORs unit j (from 1) with j times the multiplier.
void PasswordEncode(MutableBytes buffer);

class SetupPasswords final : public PostPasswords, public AccessLevelSource, public PasswordEncoding {
 public:
  SetupPasswords(PostSession& session, PostEngineVariables& variables, PasswordConsole& console,
                 PasswordPlatform& platform)
      : session_(session), variables_(variables), console_(console), platform_(platform) {}

  uint32_t PasswordStateGet() override;
  // The user level is refused before the before-setup hooks and again after them, since their prompt can grant it.
  // The hooks run once per boot.
  Status SetupEntryAuthorize() override;
  AccessLevel Granted() const override { return session_.accessLevel; }
  Result<std::vector<uint8_t>> PasswordEncodeCopy(Bytes password) override;

  void AccessLevelSet(AccessLevel level);
  // The POST prompt when the platform asks for it; 1 when a level was granted.
  uint8_t PostPasswordOnRequest();
  uint8_t PostPasswordPrompt();
  // The setup-entry prompt, the default of the before-setup hook; `SetupEntryAuthorize` runs it and checks after it.
  void SetupEntryPasswordCheck();
  // Returns the granted level, or None when every try failed.
  AccessLevel PasswordPromptText(PromptMode mode, size_t& attemptsLeft);

 private:
  // The prompt of another driver when it takes the prompt over, else the engine's own; the granted level.
  AccessLevel PasswordPrompt(PromptMode mode, size_t& attemptsLeft);
  AccessLevel PasswordMatch(std::span<char16_t> entry);

  PostSession& session_;
  PostEngineVariables& variables_;
  PasswordConsole& console_;
  PasswordPlatform& platform_;
  bool setupEnterNotified_ = false;
};
