#include "engine/passwords/setup_passwords.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "forms/setup_data.h"
#include "resources/setup_strings.h"
#include "uefi/debug.h"
#include "uefi/variable.h"

namespace {

constexpr Variable kSystemAccess{u"SystemAccess", "E770BB69-BCB4-4D04-9E97-23FF9456FEAC"_guid};
constexpr uint8_t kSystemAccessUser = 1;
constexpr uint8_t kSystemAccessAdministrator = 0;

// The event groups that the prompt signals for the platform.
constexpr Guid kPromptStartGroup = "073E7E01-2611-4E85-B896-A3B6767CBA00"_guid;
constexpr Guid kAdministratorGrantedGroup = "541D5A75-95EE-43C7-9E5D-2394DC486249"_guid;
constexpr Guid kUserGrantedGroup = "AB1404CA-4801-4208-98BF-30D521DAD4D3"_guid;
constexpr Guid kPromptFailedGroup = "D69240C0-DD40-4F2D-9863-4848DA6E615F"_guid;
constexpr Guid kPromptEndGroup = "B9B038B0-E2B6-4AAB-9435-4165ECFED032"_guid;

constexpr uint32_t kProgressCode = 0x00000001;
constexpr uint32_t kMajorErrorCode = 0x80000002;
constexpr uint32_t kPromptProgress = 0x03051006;
constexpr uint32_t kPromptFailure = 0x03051001;

// The engine's strings of the prompt.
constexpr StringId kEnterPasswordString = Str::EnterPassword;
constexpr StringId kInvalidPasswordString = Str::InvalidPassword;
constexpr size_t kPromptMinimumWidth = 20;

// The platform security record's bytes that ask for the POST prompt.
constexpr size_t kRecordPromptByte = 0;
constexpr size_t kRecordForceByte = 69;

void UpperCase(std::span<char16_t> text) {
  for (char16_t& unit : text) {
    if (unit >= u'a' && unit <= u'z') unit = static_cast<char16_t>(unit - (u'a' - u'A'));
  }
}

bool FieldSet(Bytes field) {
  return std::any_of(field.begin(), field.end(), [](uint8_t byte) { return byte != 0; });
}

}  // namespace

void PasswordEncode(MutableBytes buffer) {
  const size_t units = buffer.size() / sizeof(char16_t);
  for (size_t j = 1; j <= units; ++j) {
    uint8_t* at = buffer.data() + (j - 1) * sizeof(char16_t);
    uint16_t unit = static_cast<uint16_t>(at[0] | at[1] << 8);
    if (unit >= u'a' && unit <= u'z') unit -= u'a' - u'A';
    unit ^= static_cast<uint16_t>(j * kPasswordMultiplier);
    at[0] = static_cast<uint8_t>(unit);
    at[1] = static_cast<uint8_t>(unit >> 8);
  }
}

uint32_t SetupPasswords::PasswordStateGet() {
  const Result<PoolBuffer> stored = variables_.VarReadByIndex(engine_variable::kPasswords);
  if (!stored || stored->size() != kSetupPasswordVarSize) return 0;
  const Bytes value = *stored;
  uint32_t state = 0;
  if (FieldSet(value.subspan(kUserPasswordOffset, kPasswordFieldSize))) state |= kUserPasswordSet;
  if (FieldSet(value.subspan(kAdministratorPasswordOffset, kPasswordFieldSize))) state |= kAdministratorPasswordSet;
  return state;
}

Result<std::vector<uint8_t>> SetupPasswords::PasswordEncodeCopy(Bytes password) {
  std::vector<uint8_t> copy(password.begin(), password.end());
  if (!FieldSet(password)) return copy;
  platform_.EncodeThroughHook(copy);
  return copy;
}

void SetupPasswords::AccessLevelSet(AccessLevel level) {
  session_.accessLevel = level;
  if (level == AccessLevel::None) return;
  const uint8_t access = level == AccessLevel::User ? kSystemAccessUser : kSystemAccessAdministrator;
  const Status written = kSystemAccess.WriteAs(kVariableBootAccess, access);
  DebugPrint("Passwords: access level %u granted; SystemAccess %u (%r)", static_cast<uint32_t>(level), uint32_t{access},
             written);
}

uint8_t SetupPasswords::PostPasswordOnRequest() {
  // A missing record cannot say that no prompt is wanted, so it prompts.
  const std::optional<std::span<const uint8_t>> record = platform_.SecurityRecord();
  const bool recordAsks = !record || record->size() <= kRecordForceByte || (*record)[kRecordPromptByte] == 0 ||
                          (*record)[kRecordForceByte] == 1;
  if (recordAsks || platform_.CheckUserPasswordRequest() != 0) return PostPasswordPrompt();
  return 0;
}

uint8_t SetupPasswords::PostPasswordPrompt() {
  if (session_.accessLevel != AccessLevel::None) return 0;
  if (!(PasswordStateGet() & kUserPasswordSet)) return 0;
  size_t attempts = kPasswordAttempts;
  if (PasswordPrompt(PromptMode::Post, attempts) != AccessLevel::None) return 1;
  console_.DeadKeyLoop();
  return 0;
}

Status SetupPasswords::SetupEntryAuthorize() {
  if (session_.accessLevel == AccessLevel::User) return EFI_ACCESS_DENIED;
  if (!std::exchange(setupEnterNotified_, true)) platform_.SetupEnterNotify();
  return session_.accessLevel == AccessLevel::User ? EFI_ACCESS_DENIED : EFI_SUCCESS;
}

void SetupPasswords::SetupEntryPasswordCheck() {
  if (session_.accessLevel != AccessLevel::None) return;
  if (!(PasswordStateGet() & kAdministratorPasswordSet)) {
    AccessLevelSet(AccessLevel::Administrator);
    return;
  }
  size_t attempts = kPasswordAttempts;
  if (PasswordPrompt(PromptMode::SetupEntry, attempts) != AccessLevel::None) return;
  console_.DeadKeyLoop();
}

AccessLevel SetupPasswords::PasswordPrompt(PromptMode mode, size_t& attemptsLeft) {
  const std::optional<AccessLevel> level = console_.PasswordPromptTakenOver(mode, attemptsLeft);
  if (!level) return PasswordPromptText(mode, attemptsLeft);
  AccessLevelSet(*level);
  return *level;
}

AccessLevel SetupPasswords::PasswordMatch(std::span<char16_t> entry) {
  const Result<PoolBuffer> stored = variables_.VarReadByIndex(engine_variable::kPasswords);
  if (!stored || stored->size() != kSetupPasswordVarSize) return AccessLevel::None;
  const Bytes value = *stored;
  std::array<char16_t, kPasswordCharacters> encoded{};
  std::copy(entry.begin(), entry.end(), encoded.begin());
  UpperCase(entry);
  const MutableBytes encodedBytes = MutableBytesOf(encoded);
  platform_.EncodeThroughHook(encodedBytes);
  const Bytes typed = BytesOfElements(entry);
  // A field holds the encoded password; one that holds the upper-cased plain text matches too.
  auto matches = [&](size_t offset) {
    const Bytes field = value.subspan(offset, kPasswordFieldSize);
    return FieldSet(field) && (std::ranges::equal(field, typed) || std::ranges::equal(field, Bytes(encodedBytes)));
  };
  AccessLevel level = AccessLevel::None;
  if (matches(kAdministratorPasswordOffset)) {
    level = AccessLevel::Administrator;
  } else if (matches(kUserPasswordOffset)) {
    level = AccessLevel::User;
  }
  BytesWipe(encodedBytes);
  return level;
}

AccessLevel SetupPasswords::PasswordPromptText(PromptMode, size_t& attemptsLeft) {
  platform_.GroupSignal(kPromptStartGroup);
  platform_.StatusCodeReport(kProgressCode, kPromptProgress);
  platform_.PromptKeysPrepare();
  console_.ScreenSave();

  const size_t width = std::max(console_.StringWidth(kInvalidPasswordString), kPromptMinimumWidth);
  size_t column = 0, row = 0;
  console_.PasswordPromptBoxDraw(kEnterPasswordString, width, 0, column, row);
  DebugPrint("Passwords: prompt shown");

  std::array<char16_t, kPasswordCharacters> entry{};
  AccessLevel match = AccessLevel::None;
  while (attemptsLeft > 0) {
    entry.fill(0);
    if (console_.PasswordRead(entry, column, row) == EFI_ABORTED) continue;
    match = PasswordMatch(entry);
    if (match != AccessLevel::None) break;
    --attemptsLeft;
    console_.PasswordMessageShow(width, kInvalidPasswordString, column, row, attemptsLeft > 0);
  }
  BytesWipe(MutableBytesOf(entry));

  if (match != AccessLevel::None) {
    console_.ScreenClear();
    const AccessLevel level = (PasswordStateGet() & kAdministratorPasswordSet) ? match : AccessLevel::Administrator;
    AccessLevelSet(level);
    platform_.GroupSignal(level == AccessLevel::Administrator ? kAdministratorGrantedGroup : kUserGrantedGroup);
    match = level;
  } else {
    platform_.GroupSignal(kPromptFailedGroup);
    platform_.StatusCodeReport(kMajorErrorCode, kPromptFailure);
  }
  platform_.GroupSignal(kPromptEndGroup);
  console_.ScreenRestore();
  return match;
}
