#include "engine/passwords/setup_passwords.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "forms/setup_data.h"
#include "tests/support/host_firmware.h"
#include "uefi/variable.h"

namespace {

constexpr Variable kSystemAccess{u"SystemAccess", "E770BB69-BCB4-4D04-9E97-23FF9456FEAC"_guid};
constexpr Guid kPromptFailedGroup = "D69240C0-DD40-4F2D-9863-4848DA6E615F"_guid;
constexpr size_t kRecordSize = 70;
constexpr std::u16string_view kEscape = u"\x1b";

class FakeVariables : public PostEngineVariables {
 public:
  bool VarCacheExists() override { return true; }
  Status VarCacheBuild() override { return EFI_SUCCESS; }
  Result<PoolBuffer> VarReadByIndex(uint32_t index) override {
    if (index != engine_variable::kPasswords || !passwords) return EFI_NOT_FOUND;
    auto buffer = TRY(PoolBuffer::Allocate(passwords->size()));
    BytesCopy(buffer, *passwords);
    return buffer;
  }
  Status VarWriteByIndex(uint32_t, Bytes) override { return EFI_UNSUPPORTED; }

  std::optional<std::vector<uint8_t>> passwords;
};

// Types the queued entries; Escape stands for itself.
class FakeConsole : public PasswordConsole {
 public:
  void ScreenSave() override { ++saves; }
  void ScreenRestore() override { ++restores; }
  void ScreenClear() override {}
  size_t StringWidth(StringId) override { return 16; }
  void PasswordPromptBoxDraw(StringId, size_t, size_t, size_t& column, size_t& row) override {
    ++boxes;
    column = 30;
    row = 10;
  }
  void PasswordMessageShow(size_t, StringId, size_t, size_t, bool wait) override { messageWaits.push_back(wait); }
  Status PasswordRead(std::span<char16_t> buffer, size_t, size_t) override {
    ++reads;
    if (typed.empty()) return EFI_NOT_READY;
    const std::u16string entry = typed.front();
    typed.pop_front();
    if (entry == kEscape) return EFI_ABORTED;
    std::copy_n(entry.begin(), std::min(entry.size(), buffer.size()), buffer.begin());
    return EFI_SUCCESS;
  }
  void DeadKeyLoop() override { ++deadStops; }
  std::optional<AccessLevel> PasswordPromptTakenOver(PromptMode mode, size_t& attemptsLeft) override {
    if (!takenOver) return std::nullopt;
    takeOvers.push_back({mode, attemptsLeft});
    attemptsLeft = 0;
    return takenOver;
  }

  // What another driver's prompt grants when it takes the prompt over; nothing when it does not.
  std::optional<AccessLevel> takenOver;
  std::vector<std::pair<PromptMode, size_t>> takeOvers;
  std::deque<std::u16string> typed;
  std::vector<bool> messageWaits;
  int saves = 0, restores = 0, boxes = 0, reads = 0, deadStops = 0;
};

class FakePlatform : public PasswordPlatform {
 public:
  std::optional<std::span<const uint8_t>> SecurityRecord() override {
    if (!record) return std::nullopt;
    return std::span<const uint8_t>(*record);
  }
  uint8_t CheckUserPasswordRequest() override { return checkUser; }
  void GroupSignal(const Guid& group) override { groups.push_back(group); }
  void StatusCodeReport(uint32_t, uint32_t value) override { codes.push_back(value); }
  void PromptKeysPrepare() override {}
  void EncodeThroughHook(MutableBytes buffer) override { PasswordEncode(buffer); }
  void SetupEnterNotify() override {
    ++setupEnterNotices;
    if (beforeSetupEnter) beforeSetupEnter();
  }

  std::function<void()> beforeSetupEnter;
  int setupEnterNotices = 0;
  std::optional<std::vector<uint8_t>> record;
  uint8_t checkUser = 0;
  std::vector<Guid> groups;
  std::vector<uint32_t> codes;
};

std::array<uint8_t, kPasswordFieldSize> Field(std::u16string_view text, bool encoded = true) {
  std::array<uint8_t, kPasswordFieldSize> field{};
  for (size_t at = 0; at < text.size(); ++at) {
    field[2 * at] = static_cast<uint8_t>(text[at]);
    field[2 * at + 1] = static_cast<uint8_t>(text[at] >> 8);
  }
  if (encoded) PasswordEncode(field);
  return field;
}

class SetupPasswordsTest : public ::testing::Test {
 protected:
  void Store(std::u16string_view user, std::u16string_view administrator, bool encoded = true) {
    std::vector<uint8_t> value(kSetupPasswordVarSize, 0);
    if (!user.empty()) std::ranges::copy(Field(user, encoded), value.begin() + kUserPasswordOffset);
    if (!administrator.empty())
      std::ranges::copy(Field(administrator, encoded), value.begin() + kAdministratorPasswordOffset);
    variables.passwords = value;
  }
  void Type(std::initializer_list<std::u16string> entries) { console.typed.insert(console.typed.end(), entries); }
  std::optional<uint8_t> SystemAccess() {
    auto value = kSystemAccess.ReadAs<uint8_t>();
    return value ? std::optional<uint8_t>(*value) : std::nullopt;
  }

  HostFirmware firmware;
  PostSession session;
  FakeVariables variables;
  FakeConsole console;
  FakePlatform platform;
  SetupPasswords passwords{session, variables, console, platform};
};

TEST(PasswordEncodeTest, IsCaseBlindAndXorsEachUnitWithItsPosition) {
  auto lower = Field(u"secret");
  auto upper = Field(u"SECRET");
  EXPECT_EQ(lower, upper);
  const auto plain = Field(u"SECRET", false);
  for (size_t j = 1; j <= kPasswordCharacters; ++j) {
    const uint16_t stored = static_cast<uint16_t>(upper[2 * (j - 1)] | upper[2 * (j - 1) + 1] << 8);
    const uint16_t original = static_cast<uint16_t>(plain[2 * (j - 1)] | plain[2 * (j - 1) + 1] << 8);
    EXPECT_EQ(stored, static_cast<uint16_t>(original ^ static_cast<uint16_t>(j * kPasswordMultiplier))) << j;
  }
}

TEST_F(SetupPasswordsTest, BothSetTheTypedPasswordDecidesTheLevel) {
  struct Case {
    std::u16string typed;
    AccessLevel level;
    uint8_t systemAccess;
  };
  for (const Case& c : {Case{u"admin", AccessLevel::Administrator, 0}, Case{u"user", AccessLevel::User, 1}}) {
    session = {};
    Store(u"USER", u"ADMIN");
    Type({c.typed});
    EXPECT_EQ(passwords.PasswordStateGet(), kUserPasswordSet | kAdministratorPasswordSet);
    EXPECT_EQ(passwords.PostPasswordPrompt(), 1);
    EXPECT_EQ(session.accessLevel, c.level);
    EXPECT_EQ(SystemAccess(), c.systemAccess);
    // Setup entry prompts no more and keeps the level: the user level stays refused.
    const int reads = console.reads;
    passwords.SetupEntryPasswordCheck();
    EXPECT_EQ(console.reads, reads);
    EXPECT_EQ(session.accessLevel, c.level);
  }
}

TEST_F(SetupPasswordsTest, TheUserPasswordAtTheSetupEntryPromptGrantsOnlyTheUserLevel) {
  Store(u"USER", u"ADMIN");
  Type({u"user"});
  passwords.SetupEntryPasswordCheck();
  EXPECT_EQ(session.accessLevel, AccessLevel::User);
  EXPECT_EQ(console.deadStops, 0);
}

TEST_F(SetupPasswordsTest, SetupEntryIsCheckedAfterItsPromptAndTheHooksRunOncePerBoot) {
  // The hook table's default before-setup hook is the setup-entry prompt.
  platform.beforeSetupEnter = [this] { passwords.SetupEntryPasswordCheck(); };
  struct Case {
    std::u16string typed;
    Status entry;
    AccessLevel level;
  };
  for (const Case& c :
       {Case{u"user", EFI_ACCESS_DENIED, AccessLevel::User}, Case{u"admin", EFI_SUCCESS, AccessLevel::Administrator}}) {
    SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
    session = {};
    platform.setupEnterNotices = 0;
    SetupPasswords fresh{session, variables, console, platform};
    Store(u"USER", u"ADMIN");
    Type({c.typed});
    EXPECT_EQ(fresh.SetupEntryAuthorize(), c.entry);
    EXPECT_EQ(session.accessLevel, c.level);
    // Asked again (the boot menu, a driver's form): the same answer, without the hooks or a prompt.
    const int reads = console.reads;
    EXPECT_EQ(fresh.SetupEntryAuthorize(), c.entry);
    EXPECT_EQ(platform.setupEnterNotices, 1);
    EXPECT_EQ(console.reads, reads);
  }
  // Granted at POST already: refused before the hooks run at all.
  session = {.accessLevel = AccessLevel::User};
  platform.setupEnterNotices = 0;
  SetupPasswords granted{session, variables, console, platform};
  EXPECT_EQ(granted.SetupEntryAuthorize(), EFI_ACCESS_DENIED);
  EXPECT_EQ(platform.setupEnterNotices, 0);
}

TEST_F(SetupPasswordsTest, WithoutAnAdministratorPasswordEverySuccessIsTheAdministratorLevel) {
  Store(u"USER", u"");
  Type({u"User"});
  EXPECT_EQ(passwords.PostPasswordPrompt(), 1);
  EXPECT_EQ(session.accessLevel, AccessLevel::Administrator);
  EXPECT_EQ(SystemAccess(), 0);
}

TEST_F(SetupPasswordsTest, AnAdministratorPasswordAloneAsksAtSetupEntryOnly) {
  Store(u"", u"ADMIN");
  EXPECT_EQ(passwords.PostPasswordPrompt(), 0);
  EXPECT_EQ(console.boxes, 0);
  Type({u"admin"});
  passwords.SetupEntryPasswordCheck();
  EXPECT_EQ(session.accessLevel, AccessLevel::Administrator);
}

TEST_F(SetupPasswordsTest, NoAdministratorPasswordGrantsSetupWithoutAPrompt) {
  Store(u"", u"");
  passwords.SetupEntryPasswordCheck();
  EXPECT_EQ(session.accessLevel, AccessLevel::Administrator);
  EXPECT_EQ(console.boxes, 0);
}

TEST_F(SetupPasswordsTest, AFieldHoldingThePlainUpperCasedTextMatches) {
  Store(u"", u"PLAIN", false);
  Type({u"plain"});
  passwords.SetupEntryPasswordCheck();
  EXPECT_EQ(session.accessLevel, AccessLevel::Administrator);
}

TEST_F(SetupPasswordsTest, ThreeWrongPasswordsStopDeadAndEscapeUsesNoTry) {
  Store(u"USER", u"ADMIN");
  Type({u"one", std::u16string(kEscape), u"two", u"three", u"user"});
  EXPECT_EQ(passwords.PostPasswordPrompt(), 0);
  EXPECT_EQ(console.reads, 4);
  EXPECT_EQ(console.deadStops, 1);
  EXPECT_EQ(console.messageWaits, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(session.accessLevel, AccessLevel::None);
  EXPECT_FALSE(SystemAccess());
  EXPECT_EQ(platform.groups[platform.groups.size() - 2], kPromptFailedGroup);
  EXPECT_EQ(console.saves, console.restores);
}

TEST_F(SetupPasswordsTest, AnEmptyEntryDoesNotMatchAnUnsetField) {
  Store(u"USER", u"");
  Type({u"", u"", u""});
  EXPECT_EQ(passwords.PostPasswordPrompt(), 0);
  EXPECT_EQ(console.deadStops, 1);
}

TEST_F(SetupPasswordsTest, AVariableOfAnotherSizeMeansNoPasswords) {
  Store(u"USER", u"ADMIN");
  variables.passwords->pop_back();
  EXPECT_EQ(passwords.PasswordStateGet(), 0u);
  EXPECT_EQ(passwords.PostPasswordPrompt(), 0);
  EXPECT_EQ(console.boxes, 0);
}

TEST_F(SetupPasswordsTest, TheSecurityRecordDecidesTheRequestAndAMissingOnePrompts) {
  struct Case {
    std::optional<std::vector<uint8_t>> record;
    uint8_t checkUser;
    bool prompts;
  };
  std::vector<uint8_t> quiet(kRecordSize, 0);
  quiet[0] = 1;
  std::vector<uint8_t> forced = quiet;
  forced[69] = 1;
  for (const Case& c : {Case{std::nullopt, 0, true}, Case{quiet, 0, false}, Case{quiet, 1, true}, Case{forced, 0, true},
                        Case{std::vector<uint8_t>(kRecordSize, 0), 0, true}}) {
    session = {};
    console.boxes = 0;
    Store(u"USER", u"");
    Type({u"user"});
    platform.record = c.record;
    platform.checkUser = c.checkUser;
    EXPECT_EQ(passwords.PostPasswordOnRequest(), c.prompts ? 1 : 0);
    EXPECT_EQ(console.boxes, c.prompts ? 1 : 0);
    console.typed.clear();
  }
}

TEST_F(SetupPasswordsTest, EncodeCopyLeavesAnEmptyPasswordAlone) {
  const std::array<uint8_t, kPasswordFieldSize> empty{};
  EXPECT_EQ(*passwords.PasswordEncodeCopy(empty), std::vector<uint8_t>(empty.begin(), empty.end()));
  const auto plain = Field(u"abc", false);
  const auto encoded = Field(u"ABC");
  EXPECT_EQ(*passwords.PasswordEncodeCopy(plain), std::vector<uint8_t>(encoded.begin(), encoded.end()));
}

TEST_F(SetupPasswordsTest, APromptTakenOverByAnotherDriverGrantsItsLevel) {
  Store(u"user", u"admin");
  console.takenOver = AccessLevel::User;
  EXPECT_EQ(passwords.PostPasswordPrompt(), 1);
  EXPECT_EQ(session.accessLevel, AccessLevel::User);
  EXPECT_EQ(SystemAccess(), 1);
  EXPECT_EQ(console.reads, 0);

  // A failed prompt of the other driver stops the machine as the engine's own does.
  session = {};
  console.takenOver = AccessLevel::None;
  passwords.SetupEntryPasswordCheck();
  EXPECT_EQ(session.accessLevel, AccessLevel::None);
  EXPECT_EQ(console.deadStops, 1);
  EXPECT_EQ(console.takeOvers,
            (std::vector<std::pair<PromptMode, size_t>>{{PromptMode::Post, kPasswordAttempts},
                                                        {PromptMode::SetupEntry, kPasswordAttempts}}));
}

}  // namespace
