#include "engine/post/post_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <tuple>

#include "board/devices/console_input.h"
#include "builds/hook_tables.h"
#include "engine/post/post_variables.h"
#include "engine/setup_engine.h"
#include "protocols/post_display_override.h"
#include "protocols/post_notice.h"
#include "resources/setup_strings.h"
#include "tests/support/host_consoles.h"
#include "uefi/handles.h"

namespace {

constexpr uint32_t kKeyOptionFlow = static_cast<uint32_t>(BootFlowValue::KeyOption);
constexpr uint32_t kKeepFlow = static_cast<uint32_t>(BootFlowValue::Keep);

// Boot options as records: which exist and are active, and what launching them does.
class FakeBootOptions : public PostBootOptions {
 public:
  struct Launch {
    uint16_t number;
    size_t runLeft;
    Duration at;
  };

  std::vector<PostKeyOption> KeyOptions() override { return keyOptions; }
  void BootOptionsEnumerate() override { ++enumerations; }
  bool BootOptionActive(uint16_t number) override { return active.contains(number) && active[number]; }
  bool BootOptionLegacySkipped(uint16_t number) override { return legacySkipped.contains(number); }
  Status BootOptionLaunchByNumber(uint16_t number, std::span<const uint16_t> run) override {
    launches.push_back({number, run.size(), HostFirmware::Current().events().now()});
    // An option that boots never comes back; the test stands for that by the flow that ends the hand-over.
    if (number == bootsFor && post) post->session().bootFlowRequest = kKeepFlow;
    return launchStatus.contains(number) ? launchStatus[number] : EFI_NOT_FOUND;
  }
  Status BootFromRemovable(StringView) override {
    ++removableTries;
    return EFI_NOT_FOUND;
  }
  Status BootFromFilePath(const Guid&) override {
    ++fileTries;
    return EFI_NOT_FOUND;
  }

  std::vector<uint16_t> Launched() const {
    std::vector<uint16_t> numbers;
    for (const Launch& launch : launches) numbers.push_back(launch.number);
    return numbers;
  }

  PostManager* post = nullptr;
  std::map<uint16_t, bool> active;
  std::map<uint16_t, bool> legacySkipped;
  std::map<uint16_t, Status> launchStatus;
  std::vector<PostKeyOption> keyOptions;
  std::optional<uint16_t> bootsFor;
  std::vector<Launch> launches;
  int enumerations = 0, removableTries = 0, fileTries = 0;
};

// The graphical setup: it records how it was entered.
class FakeSetup : public PostSetupEntry {
 public:
  Status GuiSetupRun() override {
    ++runs;
    statesAtEntry.push_back(post->CurrentPostState());
    inSetupSeen = post->session().inSetup && !post->session().messagesEnabled;
    ++opened;
    if (afterSetup) afterSetup();
    return EFI_SUCCESS;
  }

  PostManager* post = nullptr;
  std::function<void()> afterSetup;
  std::vector<PostState> statesAtEntry;
  int runs = 0, opened = 0;
  bool inSetupSeen = false;
};

class FakeVariables : public PostEngineVariables {
 public:
  bool VarCacheExists() override { return true; }
  Status VarCacheBuild() override { return EFI_SUCCESS; }
  Result<PoolBuffer> VarReadByIndex(uint32_t index) override {
    if (index != 2 || !timeout) return EFI_NOT_FOUND;
    return PoolBuffer::CopyOf(BytesOf(*timeout));
  }
  Status VarWriteByIndex(uint32_t index, Bytes value) override {
    if (index != 2 || value.size() != 2) return EFI_INVALID_PARAMETER;
    written = static_cast<uint16_t>(value[0] | value[1] << 8);
    return EFI_SUCCESS;
  }
  std::optional<uint16_t> timeout;
  std::optional<uint16_t> written;
};

// The passwords: the setup-entry prompt can grant a level, and the user level is refused.
class FakePasswords : public PostPasswords {
 public:
  uint32_t PasswordStateGet() override { return state; }
  Status SetupEntryAuthorize() override {
    ++asked;
    if (promptGrants) post->session().accessLevel = *std::exchange(promptGrants, std::nullopt);
    if (!post->SetupEntryRefused()) return EFI_SUCCESS;
    ++refused;
    return EFI_ACCESS_DENIED;
  }

  PostManager* post = nullptr;
  std::optional<AccessLevel> promptGrants;
  uint32_t state = 0;
  int asked = 0, refused = 0;
};

class FakeScreen : public PostScreen {
 public:
  bool PostScreenStarted() override { return started; }
  void PostScreenStart() override { started = true; }
  void PostKeyTimerClose() override { ++timerCloses; }
  void VersionStringsBuild() override {}
  bool PostLogoShown() override { return logoShown; }
  void PostLogoShownClear() override { logoShown = false; }
  void GopClearScreen() override { ++clears; }
  void BgrtMarkNotDisplayed() override { ++bgrtMarks; }
  Status GopProgressBarStep() override { return EFI_SUCCESS; }
  void GopProgressBarSet(const ProgressBar& set) override { bar = set; }
  void BootFlowImageDraw(size_t, size_t, const uint8_t*) override {}
  Status PostDisplayTextImage(StringView, size_t, size_t, uint32_t, BltPixel, BltPixel) override {
    return EFI_UNSUPPORTED;
  }
  bool started = false, logoShown = true;
  ProgressBar bar;
  int timerCloses = 0, clears = 0, bgrtMarks = 0;
};

// The text boxes: the message box paints the whole display, as a text box over graphics would.
class FakeText : public PostTextScreen {
 public:
  void ScreenReinitialize() override {}
  void ScreenFlush() override {}
  void ScreenPrintPostMessage(StringView message, bool) override { printed.emplace_back(message); }
  void PostMessageCursorSet(size_t, size_t) override {}
  void PostMessageCursorGet(size_t& column, size_t& row) override { column = 500, row = 500; }
  void ScreenCursorToLastRow() override {}
  void PostMessageRegionReset() override {}
  Status TextPostMsgBox(const char16_t*, const char16_t*, uint8_t, uint8_t* chosen) override {
    GraphicsOutputProtocol* gop = LocateProtocol<GraphicsOutputProtocol>();
    BltPixel box{0x10, 0x20, 0x30, 0};
    gop->Blt(gop, &box, BltOperation::VideoFill, 0, 0, 0, 0, gop->mode->info->horizontalResolution,
             gop->mode->info->verticalResolution, 0);
    if (chosen) *chosen = 1;
    return EFI_SUCCESS;
  }
  Status TextInfoBox(const char16_t*, const char16_t*, uint32_t, EventHandle*) override { return EFI_SUCCESS; }
  Status TextControlPopup(HiiHandle, StringId, StringId, ControlPopupItem*, uint16_t, uint16_t*) override {
    return EFI_SUCCESS;
  }
  Status TextMsgBox(const char16_t*, const char16_t*, const char16_t*, uint32_t, uint8_t, const uint16_t*, uint16_t,
                    const BoxKeyRecord*, uint16_t, uint8_t*, BoxKeyRecord*) override {
    return EFI_SUCCESS;
  }
  Status TextProgressBox(uint8_t, const char16_t*, const char16_t*, const char16_t*, uint64_t, void**,
                         BoxKeyRecord*) override {
    return EFI_SUCCESS;
  }
  Status TextInputBox(HiiHandle, StringId, InputBoxItem*, uint16_t, InputBoxFilterFunction) override {
    return EFI_SUCCESS;
  }
  std::vector<String> printed;
};

// Hot keys that a test types at a moment of the wait, as a user would.
struct TimedKey {
  Duration at;
  KeyData key;
};
std::vector<TimedKey> gTimedKeys;

void TypeTimedKeys(SetupEngine&, void*, uint64_t) {
  HostFirmware& firmware = HostFirmware::Current();
  while (!gTimedKeys.empty() &&
         firmware.events().now().hundredsOfNanoseconds >= gTimedKeys.front().at.hundredsOfNanoseconds) {
    HostConsoles::Of(firmware).keyboard().Press(gTimedKeys.front().key);
    gTimedKeys.erase(gTimedKeys.begin());
  }
}

// The shipped table, with a typist before the hot-key check.
const HookTable& TestHooks() {
  static const HookTable table = [] {
    HookTable hooks = kSetupUiHooks;
    hooks.postKeyCheck = {Hook("TypeTimedKeys", TypeTimedKeys), Hook("PostHotKeyCheck", PostHotKeyCheck)};
    return hooks;
  }();
  return table;
}

class PostManagerTest : public ::testing::Test {
 protected:
  PostManagerTest() {
    input_ = *ConsoleInput::Start();
    engine_ = std::make_unique<SetupEngine>(nullptr, build_,
                                            EngineNeeds{.post = {.bootOptions = &boot_,
                                                                 .setup = &setup_,
                                                                 .screen = &screen_,
                                                                 .passwords = &passwords_,
                                                                 .variables = &variables_}});
    boot_.post = &post();
    setup_.post = &post();
    passwords_.post = &post();
    gTimedKeys.clear();
  }
  ~PostManagerTest() override { gTimedKeys.clear(); }

  PostManager& post() { return engine_->post(); }
  HostKeyboard& keyboard() { return HostConsoles::Of(firmware_).keyboard(); }

  void BootOrder(std::vector<uint16_t> order) {
    ASSERT_EQ(BootOrderVariable().Write(kVariableNvBootRuntime, BytesOfElements(order)), EFI_SUCCESS);
    for (uint16_t number : order) boot_.active.try_emplace(number, true);
  }
  void TypeAt(Duration at, KeyData key) { gTimedKeys.push_back({at, key}); }
  // Runs the hand-over through the protocol, as the boot manager calls it, and the virtual time it took.
  Status Handshake() {
    start_ = firmware_.events().now();
    return LocateProtocol<PostManagerProtocol>()->PostHandshake();
  }
  Duration Since(Duration at) const { return {at.hundredsOfNanoseconds - start_.hundredsOfNanoseconds}; }
  void InstallProtocols() { installed_ = *InstalledProtocol::Install(post().protocol()); }

  HostFirmware firmware_;
  std::unique_ptr<ConsoleInput> input_;
  FakeBootOptions boot_;
  FakeSetup setup_;
  FakeScreen screen_;
  FakePasswords passwords_;
  FakeVariables variables_;
  BuildConfiguration build_{.name = "SetupUi", .hooks = &TestHooks()};
  std::unique_ptr<SetupEngine> engine_;
  InstalledProtocol installed_;
  Duration start_{};
};

TEST_F(PostManagerTest, WaitsForTheTimeoutThenBootsTheLeadingActiveRun) {
  const struct {
    std::optional<uint16_t> timeout;
    uint64_t waitSeconds;
  } cases[] = {{0, 0}, {3, 3}, {std::nullopt, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timeout.value_or(0xDEAD));
    variables_.timeout = c.timeout;
    variables_.written.reset();
    boot_.launches.clear();
    InstallProtocols();
    BootOrder({3, 1, 2});
    boot_.active[1] = false;
    boot_.bootsFor = 3;
    post().session() = {};

    EXPECT_EQ(Handshake(), EFI_NOT_FOUND);
    ASSERT_EQ(boot_.Launched(), std::vector<uint16_t>{3});
    EXPECT_EQ(boot_.launches[0].runLeft, 1u);
    const uint64_t waited = Since(boot_.launches[0].at).hundredsOfNanoseconds;
    EXPECT_GE(waited, Seconds(c.waitSeconds).hundredsOfNanoseconds);
    EXPECT_LT(waited, Seconds(c.waitSeconds).hundredsOfNanoseconds + Milliseconds(50).hundredsOfNanoseconds);
    EXPECT_EQ(variables_.written, c.timeout ? std::nullopt : std::optional<uint16_t>(10));
    EXPECT_EQ(setup_.runs, 0);
    EXPECT_EQ(post().session().nestingCount, 0u);
    // The option that booted asked to keep the flow; the hand-over put BootFlow back.
    EXPECT_EQ(BootFlowVariable().ReadAs<uint32_t>().ValueOr(99), 0u);
  }
}

TEST_F(PostManagerTest, AnEndlessWaitEndsOnlyByAHotKey) {
  variables_.timeout = kTimeoutForever;
  BootOrder({1});
  InstallProtocols();
  TypeAt(Seconds(500), {{ScanCode::F2, 0}, {}});
  setup_.afterSetup = [&] { boot_.bootsFor = 1; };

  Handshake();
  EXPECT_EQ(setup_.opened, 1);
  EXPECT_GE(firmware_.events().now().hundredsOfNanoseconds, Seconds(500).hundredsOfNanoseconds);
  EXPECT_TRUE(setup_.inSetupSeen);
  EXPECT_EQ(setup_.statesAtEntry[0], PostState::EnteringSetup);
  // After setup the boot goes on.
  EXPECT_EQ(boot_.Launched(), std::vector<uint16_t>{1});
  EXPECT_TRUE(post().session().messagesEnabled);
}

TEST_F(PostManagerTest, HotKeysWithinTheWait) {
  const struct {
    const char* name;
    KeyData key;
    bool setup;
    PostState stateAtSetup;
  } cases[] = {
      {"Delete", {{ScanCode::Delete, 0}, {}}, true, PostState::EnteringSetup},
      {"F2", {{ScanCode::F2, 0}, {}}, true, PostState::EnteringSetup},
      {"dot", {{ScanCode::Null, u'.'}, {}}, true, PostState::EnteringSetup},
      {"F8", {{ScanCode::F8, 0}, {}}, true, PostState::BootMenuRequested},
      {"Ctrl+Delete", {{ScanCode::Delete, 0}, {kShiftStateValid | kLeftControlPressed, 0}}, false, {}},
      {"a letter", {{ScanCode::Null, u'x'}, {}}, false, {}},
  };
  variables_.timeout = 3;
  InstallProtocols();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    post().session() = {};
    setup_ = FakeSetup{};
    setup_.post = &post();
    boot_.launches.clear();
    BootOrder({7});
    boot_.bootsFor = 7;
    TypeAt({firmware_.events().now().hundredsOfNanoseconds + Seconds(1).hundredsOfNanoseconds}, c.key);

    Handshake();
    EXPECT_EQ(setup_.opened, c.setup ? 1 : 0);
    if (c.setup) {
      EXPECT_EQ(setup_.statesAtEntry[0], c.stateAtSetup);
      // The key ended the wait: the option was launched after setup, not after the whole wait.
      EXPECT_LT(Since(boot_.launches[0].at).hundredsOfNanoseconds, Seconds(2).hundredsOfNanoseconds);
    } else {
      EXPECT_GE(Since(boot_.launches[0].at).hundredsOfNanoseconds, Seconds(3).hundredsOfNanoseconds);
    }
  }
}

TEST_F(PostManagerTest, KeyOptionKeysBootTheirOptionOnceAndAFailureDoesNotForbidBooting) {
  variables_.timeout = 3;
  InstallProtocols();
  BootOrder({1});
  boot_.keyOptions = {{static_cast<uint16_t>(ScanCode::F11), 0, 0, 0x0A},
                      {0, u'q', kLeftShiftPressed | kRightShiftPressed, 0x0B}};
  boot_.launchStatus[0x0B] = EFI_UNSUPPORTED;
  boot_.bootsFor = 1;
  // Either-side Shift in the option matches the left one alone.
  keyboard().Press(KeyData{{ScanCode::Null, u'q'}, {kShiftStateValid | kLeftShiftPressed, 0}});

  Handshake();
  EXPECT_EQ(boot_.Launched(), (std::vector<uint16_t>{0x0B, 1}));
  EXPECT_EQ(boot_.launches[0].runLeft, 0u);
  EXPECT_FALSE(post().session().stayInSetup);
  EXPECT_EQ(setup_.runs, 0);
}

TEST_F(PostManagerTest, BootNextOfTwoBytesGoesFirstAndIsDeleted) {
  variables_.timeout = 0;
  InstallProtocols();
  BootOrder({1});
  boot_.bootsFor = 1;
  ASSERT_EQ(BootNextVariable().WriteAs(kVariableNvBootRuntime, uint16_t{5}), EFI_SUCCESS);
  Handshake();
  EXPECT_EQ(boot_.Launched(), (std::vector<uint16_t>{5, 1}));
  EXPECT_FALSE(BootNextVariable().Exists());

  // One of another size is neither used nor deleted.
  boot_.launches.clear();
  ASSERT_EQ(BootNextVariable().WriteAs(kVariableNvBootRuntime, uint32_t{5}), EFI_SUCCESS);
  Handshake();
  EXPECT_EQ(boot_.Launched(), std::vector<uint16_t>{1});
  EXPECT_TRUE(BootNextVariable().Exists());
}

TEST_F(PostManagerTest, TheRunSkipsLegacyOptionsOffAndEndsAtTheFirstInactiveEntry) {
  variables_.timeout = 0;
  InstallProtocols();
  BootOrder({4, 5, 6, 7});
  boot_.legacySkipped[5] = true;
  boot_.active[7] = false;
  // Both fail, setup opens, and the second round boots.
  setup_.afterSetup = [&] { boot_.bootsFor = 4; };
  Handshake();
  ASSERT_EQ(boot_.Launched(), (std::vector<uint16_t>{4, 6, 4}));
  EXPECT_EQ(boot_.launches[0].runLeft, 3u);
  EXPECT_EQ(boot_.launches[1].runLeft, 1u);
}

TEST_F(PostManagerTest, EveryOptionFailingOpensSetupThenBootsAgain) {
  variables_.timeout = 0;
  InstallProtocols();
  BootOrder({1, 2});
  int rounds = 0;
  setup_.afterSetup = [&] {
    if (++rounds == 2) boot_.bootsFor = 1;
  };
  Handshake();
  EXPECT_EQ(boot_.Launched(), (std::vector<uint16_t>{1, 2, 1, 2, 1}));
  EXPECT_EQ(setup_.opened, 2);
}

TEST_F(PostManagerTest, WhenNothingBootsAndSetupCannotOpenItWaitsForAKeyBeforeTheNextRound) {
  variables_.timeout = 0;
  InstallProtocols();
  BootOrder({1});
  // No graphics: setup gives up at once.
  setup_.afterSetup = nullptr;
  engine_.reset();
  engine_ = std::make_unique<SetupEngine>(
      nullptr, build_, EngineNeeds{.post = {.bootOptions = &boot_, .screen = &screen_, .variables = &variables_}});
  boot_.post = &post();
  InstallProtocols();
  int waits = 0;
  firmware_.events().WhenIdle([&] {
    if (++waits == 2) boot_.bootsFor = 1;
    keyboard().Press(u'x');
    return true;
  });
  Handshake();
  EXPECT_EQ(waits, 2);
  EXPECT_EQ(boot_.Launched(), (std::vector<uint16_t>{1, 1, 1}));
}

TEST_F(PostManagerTest, TheUserLevelNeverOpensSetupNotEvenByThePromptAtEntry) {
  variables_.timeout = 3;
  InstallProtocols();
  BootOrder({1});
  boot_.bootsFor = 1;

  // Granted at POST: the hot key is refused before setup starts.
  post().session().accessLevel = AccessLevel::User;
  keyboard().Press(ScanCode::Delete);
  Handshake();
  EXPECT_EQ(setup_.runs, 0);
  EXPECT_EQ(boot_.Launched(), std::vector<uint16_t>{1});

  // Granted by the prompt at setup entry: the hand-over asks again after it and setup does not open.
  post().session() = {};
  boot_.launches.clear();
  passwords_.promptGrants = AccessLevel::User;
  keyboard().Press(ScanCode::Delete);
  Handshake();
  EXPECT_EQ(passwords_.refused, 1);
  EXPECT_EQ(setup_.runs, 0);
  EXPECT_EQ(boot_.Launched(), std::vector<uint16_t>{1});
}

TEST_F(PostManagerTest, NoOptionToBootWaitsForAKeyAndTheKeyCanOpenSetup) {
  // Flow 5 forbids waiting and asks for the "No option to boot to." loop once nothing boots.
  ASSERT_EQ(BootFlowVariable().WriteAs(kVariableBootAccess, uint32_t{5}), EFI_SUCCESS);
  variables_.timeout = 3;
  InstallProtocols();
  int waits = 0;
  firmware_.events().WhenIdle([&] {
    ++waits;
    keyboard().Press(waits < 3 ? KeyData{{ScanCode::Null, u'x'}, {}} : KeyData{{ScanCode::Delete, 0}, {}});
    return true;
  });
  BootOrder({1});
  boot_.active[1] = false;
  setup_.afterSetup = [&] {
    boot_.active[1] = true;
    boot_.bootsFor = 1;
  };

  Handshake();
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(setup_.opened, 1);
  EXPECT_EQ(boot_.Launched(), std::vector<uint16_t>{1});
}

TEST_F(PostManagerTest, ForbiddenBootingWithoutAWayIntoSetupWaitsForAKeyBetweenTries) {
  // Flow 1 forbids booting; the user level may not open setup.
  ASSERT_EQ(BootFlowVariable().WriteAs(kVariableBootAccess, uint32_t{1}), EFI_SUCCESS);
  InstallProtocols();
  post().session().accessLevel = AccessLevel::User;
  TypeAt(Seconds(1), {{ScanCode::Delete, 0}, {}});
  int waits = 0;
  firmware_.events().WhenIdle([&] {
    if (++waits == 3) {
      // Nothing can be waited for any more: the hand-over must give up rather than spin.
      firmware_.events().PowerOff();
      return true;
    }
    keyboard().Press(u'x');
    return true;
  });
  BootOrder({1});
  boot_.bootsFor = 1;

  EXPECT_EQ(Handshake(), EFI_ABORTED);
  EXPECT_EQ(waits, 3);
  EXPECT_TRUE(boot_.launches.empty());
  EXPECT_EQ(setup_.runs, 0);
  EXPECT_EQ(post().session().nestingCount, 0u);
}

TEST_F(PostManagerTest, BootFlowKeepStopsTheHandOver) {
  ASSERT_EQ(BootFlowVariable().WriteAs(kVariableBootAccess, uint32_t{kKeepFlow}), EFI_SUCCESS);
  variables_.timeout = 3;
  InstallProtocols();
  BootOrder({1});
  keyboard().Press(ScanCode::Delete);
  // A key with BootFlow 7 aborts at once, and BootFlow is reset.
  EXPECT_EQ(Handshake(), EFI_UNSUPPORTED);
  EXPECT_TRUE(boot_.launches.empty());
  EXPECT_EQ(BootFlowVariable().ReadAs<uint32_t>().ValueOr(99), 0u);
  EXPECT_EQ(post().session().nestingCount, 0u);
}

TEST_F(PostManagerTest, ANestedCallOnlyEntersSetup) {
  InstallProtocols();
  BootOrder({1});
  Status nested = EFI_SUCCESS;
  setup_.afterSetup = [&] {
    if (setup_.opened == 1) nested = LocateProtocol<PostManagerProtocol>()->PostHandshake();
    boot_.bootsFor = 1;
  };
  keyboard().Press(ScanCode::Delete);
  variables_.timeout = 3;
  Handshake();
  EXPECT_EQ(nested, EFI_SUCCESS);
  EXPECT_EQ(setup_.opened, 2);
  EXPECT_EQ(boot_.enumerations, 1);
  EXPECT_EQ(post().session().nestingCount, 0u);
}

TEST_F(PostManagerTest, AFlowThatOpensAPageFindsItOnlyInLivePages) {
  SetupData& data = engine_->setupData();
  data.formSets = {{.guid = {}, .classId = 0}, {.guid = {}, .classId = 1}};
  data.pages.resize(3);
  data.pages[2].formSet = 1;
  data.pages[2].form = 10004;
  const BootFlowEntry& row = post().bootFlowTable()[1];
  ASSERT_EQ(row.flow, static_cast<uint32_t>(BootFlowValue::FirmwareUpdate));

  data.pagesReady = false;
  post().BootFlowPageSelect(row);
  EXPECT_FALSE(post().session().enterSetup);

  data.pagesReady = true;
  post().BootFlowPageSelect(row);
  EXPECT_TRUE(post().session().enterSetup);
  EXPECT_EQ(post().session().bootFlowStartPage, 2);
}

TEST_F(PostManagerTest, TpmBootFlowOverridesBootFlowOnlyWhenNonZero) {
  ASSERT_EQ(BootFlowVariable().WriteAs(kVariableBootAccess, uint32_t{kKeyOptionFlow}), EFI_SUCCESS);
  post().session().keyOptionNumber = 9;
  ASSERT_EQ(TpmBootFlowVariable().WriteAs(kVariableBootAccess, uint32_t{0}), EFI_SUCCESS);
  EXPECT_EQ(post().BootFlowHandle(), EFI_SUCCESS);
  EXPECT_EQ(boot_.Launched(), std::vector<uint16_t>{9});

  ASSERT_EQ(TpmBootFlowVariable().WriteAs(kVariableBootAccess, uint32_t{5}), EFI_SUCCESS);
  post().session().enterSetup = true;
  EXPECT_EQ(post().BootFlowHandle(), EFI_NOT_STARTED);
  EXPECT_FALSE(post().session().enterSetup);
}

TEST_F(PostManagerTest, TheFallbackRowsTryRemovableMediaAndTheFirmwareFile) {
  ASSERT_EQ(BootFlowVariable().WriteAs(kVariableBootAccess, uint32_t{kKeepFlow}), EFI_SUCCESS);
  EXPECT_EQ(post().BootFlowHandleFailure(), EFI_UNSUPPORTED);
  EXPECT_EQ(boot_.removableTries, 1);
  EXPECT_EQ(boot_.fileTries, 1);
}

TEST_F(PostManagerTest, TheBootMenuKeyRespectsThePasswords) {
  const struct {
    uint32_t passwords;
    AccessLevel level;
    bool menu;
  } cases[] = {
      {0, AccessLevel::None, true},
      {kUserPasswordSet, AccessLevel::Administrator, false},
      {kUserPasswordSet | kAdministratorPasswordSet, AccessLevel::User, false},
      {kUserPasswordSet | kAdministratorPasswordSet, AccessLevel::Administrator, true},
      {kAdministratorPasswordSet, AccessLevel::None, true},
  };
  for (const auto& c : cases) {
    post().session() = {.accessLevel = c.level};
    passwords_.state = c.passwords;
    EXPECT_EQ(PostManager::BootMenuRequest(post(), post().bootFlowTable()[9]), EFI_SUCCESS);
    EXPECT_EQ(post().session().enterSetup, c.menu);
    EXPECT_EQ(post().CurrentPostState() == PostState::BootMenuRequested, c.menu);
  }
}

TEST_F(PostManagerTest, KeyDataMatchTakesEitherSideOfAModifierAskedForOnBoth) {
  const struct {
    uint32_t key, wanted;
    bool match;
  } cases[] = {
      {0, 0, true},
      {kShiftStateValid, 0, true},
      {kLeftControlPressed, 0, false},
      {kLeftShiftPressed, kLeftShiftPressed | kRightShiftPressed, true},
      {kRightShiftPressed, kLeftShiftPressed | kRightShiftPressed, true},
      {0, kLeftShiftPressed | kRightShiftPressed, false},
      {kLeftShiftPressed | kLeftAltPressed, kLeftShiftPressed | kRightShiftPressed, false},
      {kRightShiftPressed, kLeftShiftPressed, false},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyDataMatch(c.key, c.wanted), c.match) << c.key << " " << c.wanted;
}

TEST_F(PostManagerTest, HotKeyChecksReadOnlyTheFirstKeyAndTabDropsTheLogo) {
  keyboard().Press(u'\t');
  keyboard().Press(ScanCode::Delete);
  EXPECT_EQ(post().PostHotKeyCheck(), EFI_SUCCESS);
  EXPECT_FALSE(screen_.logoShown);
  EXPECT_EQ(screen_.bgrtMarks, 1);
  EXPECT_FALSE(post().session().enterSetup);
  EXPECT_EQ(keyboard().waiting(), 0u);

  // F8 twice: one request, and the message at most once.
  keyboard().Press(ScanCode::F8);
  post().PostHotKeyCheck();
  EXPECT_EQ(post().session().bootFlowRequest, static_cast<uint32_t>(BootFlowValue::BootMenu));
  EXPECT_TRUE(post().session().bootMenuMessageShown);

  // A Key#### option bound to TAB takes the key before the logo does.
  post().session() = {};
  screen_.logoShown = true;
  boot_.keyOptions = {{0, u'\t', 0, 0x0C}};
  keyboard().Press(u'\t');
  post().PostHotKeyCheck();
  EXPECT_EQ(post().session().bootFlowRequest, kKeyOptionFlow);
  EXPECT_EQ(post().session().keyOptionNumber, std::optional<uint16_t>(0x0C));
  EXPECT_TRUE(screen_.logoShown);
}

TEST_F(PostManagerTest, ThePollProtocolReportsRequests) {
  ASSERT_EQ(post().PostHotKeyInstall(), EFI_SUCCESS);
  auto* hotKeys = LocateProtocol<PostHotKeyProtocol>();
  ASSERT_TRUE(hotKeys);
  uint8_t setup = 9;
  uint32_t flow = 9;
  EXPECT_EQ(hotKeys->PostHotKeyPoll(&setup, &flow), EFI_NOT_READY);
  EXPECT_EQ(setup, 0);
  keyboard().Press(ScanCode::F2);
  EXPECT_EQ(hotKeys->PostHotKeyPoll(&setup, &flow), EFI_SUCCESS);
  EXPECT_EQ(setup, 1);
  EXPECT_EQ(flow, 0u);
  EXPECT_EQ(hotKeys->PostHotKeyStop(), EFI_SUCCESS);
  EXPECT_EQ(screen_.timerCloses, 1);
}

TEST_F(PostManagerTest, OsIndicationsAskForTheFirmwareUi) {
  EXPECT_EQ(post().OsIndicationsApply(), EFI_SUCCESS);
  EXPECT_EQ(OsIndicationsVariable().ReadAs<uint64_t>().ValueOr(9), 0u);
  EXPECT_FALSE(BootFlowVariable().Exists());
  EXPECT_EQ(OsIndicationsSupportedVariable().ReadAs<uint64_t>().ValueOr(0), 1u);

  ASSERT_EQ(OsIndicationsVariable().WriteAs(kVariableNvBootRuntime, uint64_t{0x41}), EFI_SUCCESS);
  EXPECT_EQ(post().OsIndicationsApply(), EFI_SUCCESS);
  EXPECT_EQ(OsIndicationsVariable().ReadAs<uint64_t>().ValueOr(0), 0x40u);
  EXPECT_EQ(BootFlowVariable().ReadAs<uint32_t>().ValueOr(0), 4u);
}

TEST_F(PostManagerTest, TheSmallMembersOfTheProtocol) {
  PostManagerProtocol& protocol = post().protocol();
  EXPECT_EQ(protocol.PostGetStatus(0, 0, 0, 0), 0u);
  post().session().postState = PostState::Booting;
  EXPECT_EQ(protocol.PostGetStatus(0, 0, 0, 0), 7u);

  uint8_t attribute = 0;
  EXPECT_EQ(protocol.PostSetAttribute(0x1F), EFI_SUCCESS);
  EXPECT_EQ(protocol.PostGetAttribute(&attribute), EFI_SUCCESS);
  EXPECT_EQ(attribute, 0x1F);

  EXPECT_EQ(protocol.PostSetCursorPosition(100, 0), EFI_UNSUPPORTED);
  EXPECT_EQ(protocol.PostSetCursorPosition(0, 31), EFI_UNSUPPORTED);
  EXPECT_EQ(protocol.PostGetCursorPosition(nullptr, nullptr), EFI_INVALID_PARAMETER);

  EXPECT_EQ(protocol.PostProgressBarStep(), EFI_UNSUPPORTED);
  EXPECT_EQ(protocol.PostProgressBarInit(10, 20, 105, 8, 10), EFI_SUCCESS);
  EXPECT_EQ(post().progressBar().steps, 10u);
  EXPECT_EQ(post().progressBar().width, 100u);
  // The screen draws the same bar: its place, whole steps of the step's width, from empty.
  EXPECT_TRUE(screen_.bar.initialised);
  EXPECT_EQ(std::tuple(screen_.bar.x, screen_.bar.y, screen_.bar.width, screen_.bar.step, screen_.bar.filled),
            std::tuple(10, 20, 100, 10, 0));
  EXPECT_EQ(protocol.PostProgressBarStep(), EFI_SUCCESS);
  EXPECT_EQ(protocol.PostProgressBarInit(10, 20, 105, 8, 0), EFI_INVALID_PARAMETER);

  // Messages are refused while setup runs, and the boxes without a console.
  post().session().messagesEnabled = false;
  EXPECT_EQ(protocol.PostDisplayMessage(u"x"), EFI_UNSUPPORTED);
  SimpleTextOutputProtocol* out = std::exchange(firmware_.system().conOut, nullptr);
  EXPECT_EQ(protocol.PostMsgBox(u"t", u"m", 0, nullptr), EFI_NOT_READY);
  EXPECT_EQ(protocol.PostInputBox(nullptr, 1, nullptr, 0, nullptr), EFI_NOT_READY);
  firmware_.system().conOut = out;

  PostLogoStateProtocol& logo = post().logoState();
  EXPECT_EQ(logo.rows, 31u);
  EXPECT_EQ(logo.columns, 100u);
  EXPECT_EQ(logo.PostLogoInvalidate(), EFI_SUCCESS);
  EXPECT_EQ(screen_.bgrtMarks, 1);
}

TEST_F(PostManagerTest, TheBoxesReachTheTextScreenAndTheTextPostScreenGetsItsGraphicsBack) {
  FakeText text;
  engine_.reset();
  engine_ = std::make_unique<SetupEngine>(nullptr, build_, EngineNeeds{.post = {.text = &text}});
  PostManagerProtocol& protocol = post().protocol();
  HostGraphics& display = HostConsoles::Of(firmware_).display();
  const BltPixel before = display.At(5, 5);

  uint8_t chosen = 0;
  post().session().postState = PostState::TextPostScreen;
  EXPECT_EQ(protocol.PostMsgBox(u"t", u"m", 0, &chosen), EFI_SUCCESS);
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(display.At(5, 5), before);

  // In setup the box stays for its caller to take down.
  post().session().postState = PostState::InSetup;
  EXPECT_EQ(protocol.PostMsgBox(u"t", u"m", 0, &chosen), EFI_SUCCESS);
  EXPECT_EQ(display.At(5, 5), (BltPixel{0x10, 0x20, 0x30, 0}));

  EXPECT_EQ(protocol.PostDisplayMessage(u"Booting"), EFI_SUCCESS);
  EXPECT_EQ(protocol.PostDisplayMessageEx(u"at", 2), EFI_UNSUPPORTED);
  EXPECT_EQ(protocol.PostDisplayMessageEx(u"at", kPostMessageCursorMode), EFI_SUCCESS);
  EXPECT_EQ(text.printed, (std::vector<String>{u"Booting", u"at"}));
  // A cursor beyond the grid reads as its last column and row.
  size_t column = 0, row = 0;
  EXPECT_EQ(protocol.PostGetCursorPosition(&column, &row), EFI_SUCCESS);
  EXPECT_EQ(column, 99u);
  EXPECT_EQ(row, 30u);
}

// Another driver's display override: it records the values handed to it, the bind and the boxes it was given.
struct FakeOverride {
  static Status EFIAPI MsgBox(const char16_t*, const char16_t*, uint8_t, uint8_t* chosen) {
    calls.push_back("msgBox");
    *chosen = 7;
    return EFI_SUCCESS;
  }
  static Status EFIAPI BarInit(size_t, size_t, size_t width, size_t, size_t) {
    calls.push_back("barInit " + std::to_string(width));
    return EFI_SUCCESS;
  }
  static Status EFIAPI BarStep() {
    calls.push_back("barStep");
    return EFI_SUCCESS;
  }
  static Status EFIAPI Info(const char16_t*, const char16_t*, uint32_t, EventHandle*) {
    calls.push_back("infoBox");
    return EFI_SUCCESS;
  }
  static Status EFIAPI Popup(HiiHandle, StringId, StringId, ControlPopupItem*, uint16_t, uint16_t*) {
    calls.push_back("popup");
    return EFI_SUCCESS;
  }
  static Status EFIAPI MsgBoxEx(const char16_t*, const char16_t*, const char16_t*, uint32_t, uint8_t, const uint16_t*,
                                uint16_t, const BoxKeyRecord*, uint16_t, uint8_t*, BoxKeyRecord*) {
    calls.push_back("msgBoxEx");
    return EFI_SUCCESS;
  }
  static Status EFIAPI Progress(uint8_t operation, const char16_t*, const char16_t*, const char16_t*, uint64_t, void**,
                                BoxKeyRecord*) {
    calls.push_back("progress " + std::to_string(operation));
    return EFI_SUCCESS;
  }
  static Status EFIAPI Input(HiiHandle, StringId, InputBoxItem*, uint16_t, InputBoxFilterFunction) {
    calls.push_back("inputBox");
    return EFI_SUCCESS;
  }
  // The password prompt's steps and the whole prompt. The entry fills all it is given and ends it with a zero.
  static Status EFIAPI PasswordRead(char16_t* buffer, size_t maximum, size_t column, size_t row) {
    calls.push_back("passwordRead " + std::to_string(maximum) + " at " + std::to_string(column) + "," +
                    std::to_string(row));
    std::fill_n(buffer, maximum, u'k');
    buffer[maximum] = 0;
    return EFI_SUCCESS;
  }
  static Status EFIAPI PasswordBoxDraw(StringId title, size_t width, size_t* column, size_t* row) {
    calls.push_back("passwordBox " + std::to_string(title) + " " + std::to_string(width));
    *column = 12;
    *row = 9;
    return EFI_SUCCESS;
  }
  static Status EFIAPI PasswordMessage(size_t, StringId message, size_t, size_t, uint8_t wait) {
    calls.push_back("passwordMessage " + std::to_string(message) + (wait ? " waits" : ""));
    return EFI_SUCCESS;
  }
  static uint32_t EFIAPI PasswordPrompt(uint32_t mode, size_t* attemptsLeft) {
    calls.push_back("passwordPrompt " + std::to_string(mode) + " with " + std::to_string(*attemptsLeft));
    --*attemptsLeft;
    return promptLevel;
  }
  static Status EFIAPI Bind(Handle, SystemTable* system) {
    calls.push_back(system == gSystem ? "bind" : "bind without the system table");
    return EFI_SUCCESS;
  }
  static Status EFIAPI SetValue(OverrideValueId id, uint8_t set, void* first, void* second) {
    ids.push_back(static_cast<uint32_t>(id));
    if (set != kOverrideValueSet) calls.push_back("a value not set");
    if (id == OverrideValueId::PostState) postState = static_cast<PostState*>(second);
    if (id == OverrideValueId::BootOrderDisabledMarker) bootMarker = static_cast<uint16_t*>(second);
    if (id == OverrideValueId::BgrtTableKey) bgrtKey = static_cast<size_t*>(second);
    if (id == OverrideValueId::EngineHiiHandle && first) calls.push_back("hii handle first");
    return id == OverrideValueId::BgrtTableKey ? lastValue : EFI_SUCCESS;
  }
  static void Reset() {
    calls.clear();
    ids.clear();
    postState = nullptr;
    bootMarker = nullptr;
    bgrtKey = nullptr;
    lastValue = EFI_SUCCESS;
    promptLevel = 0;
  }
  static inline std::vector<std::string> calls;
  static inline std::vector<uint32_t> ids;
  static inline PostState* postState = nullptr;
  static inline uint16_t* bootMarker = nullptr;
  static inline size_t* bgrtKey = nullptr;
  static inline Status lastValue = EFI_SUCCESS;
  static inline uint32_t promptLevel = 0;
};

class PostDisplayOverrideTest : public PostManagerTest {
 protected:
  PostDisplayOverrideTest() {
    FakeOverride::Reset();
    engine_.reset();
    engine_ = std::make_unique<SetupEngine>(nullptr, build_, EngineNeeds{.post = {.text = &text_}});
  }
  ~PostDisplayOverrideTest() override { FakeOverride::Reset(); }

  // Every box and the progress bar through the post-manager protocol; which of them reached the text screen.
  void CallEveryForwardedMember() {
    PostManagerProtocol& protocol = post().protocol();
    uint8_t chosen = 0;
    uint16_t selection = 0;
    void* box = nullptr;
    post().session().postState = PostState::HotKeyPhase;
    protocol.PostMsgBox(u"t", u"m", 0, &chosen);
    protocol.PostProgressBarInit(0, 0, 100, 8, 10);
    protocol.PostProgressBarStep();
    protocol.PostInfoBox(u"t", u"m", 0, nullptr);
    protocol.PostControlPopup(nullptr, 1, 2, nullptr, 0, &selection);
    protocol.PostMsgBoxEx(u"t", u"m", nullptr, 0, 0, nullptr, 0, nullptr, 0, &chosen, nullptr);
    protocol.PostProgressBox(1, u"t", u"m", nullptr, 0, &box, nullptr);
    protocol.PostInputBox(nullptr, 1, nullptr, 0, nullptr);
  }

  FakeText text_;
  PostDisplayOverrideProtocol override_{.msgBox = FakeOverride::MsgBox,
                                        .progressBarInit = FakeOverride::BarInit,
                                        .progressBarStep = FakeOverride::BarStep,
                                        .infoBox = FakeOverride::Info,
                                        .controlPopup = FakeOverride::Popup,
                                        .msgBoxEx = FakeOverride::MsgBoxEx,
                                        .progressBox = FakeOverride::Progress,
                                        .inputBox = FakeOverride::Input,
                                        .bind = FakeOverride::Bind,
                                        .setValue = FakeOverride::SetValue};
};

TEST_F(PostDisplayOverrideTest, EveryBoxAndTheProgressBarGoToTheOverrideAfterItIsBound) {
  const InstalledProtocol installed = *InstalledProtocol::Install(override_);
  CallEveryForwardedMember();

  std::vector<std::string> boxes;
  for (const std::string& call : FakeOverride::calls) {
    if (call != "bind") boxes.push_back(call);
  }
  EXPECT_EQ(boxes, (std::vector<std::string>{"msgBox", "barInit 100", "barStep", "infoBox", "popup", "msgBoxEx",
                                             "progress 1", "inputBox"}));
  // Each call first hands over the engine's state, in its order, and binds.
  EXPECT_EQ(std::count(FakeOverride::calls.begin(), FakeOverride::calls.end(), "bind"), 8);
  const std::vector<uint32_t> order{0, 3, 4, 5, 6, 7, 8, 9, 12, 13};
  ASSERT_EQ(FakeOverride::ids.size(), 8 * order.size());
  EXPECT_TRUE(std::equal(order.begin(), order.end(), FakeOverride::ids.begin()));
  // The override reads the engine's own state, not a copy of it.
  ASSERT_NE(FakeOverride::postState, nullptr);
  EXPECT_EQ(FakeOverride::postState, &post().session().postState);
  ASSERT_NE(FakeOverride::bootMarker, nullptr);
  EXPECT_EQ(*FakeOverride::bootMarker, engine_->orderRows().OrderDisabledMarker(OrderKind::Boot));
  EXPECT_EQ(FakeOverride::bgrtKey, engine_->logo().bgrtTableKey());
  // The engine's own progress bar was left alone.
  EXPECT_FALSE(post().progressBar().initialised);
}

TEST_F(PostDisplayOverrideTest, WithoutABoundOverrideTheTextBoxesRunAndALaterOneIsFound) {
  EXPECT_EQ(post().PostDisplayOverrideBind(), EFI_NOT_FOUND);
  CallEveryForwardedMember();
  EXPECT_TRUE(FakeOverride::calls.empty());
  EXPECT_TRUE(post().progressBar().initialised);

  // An override that refuses the last value is not forwarded to.
  const InstalledProtocol installed = *InstalledProtocol::Install(override_);
  FakeOverride::lastValue = EFI_DEVICE_ERROR;
  EXPECT_EQ(post().PostDisplayOverrideBind(), EFI_DEVICE_ERROR);
  uint8_t chosen = 0;
  post().session().postState = PostState::HotKeyPhase;
  EXPECT_EQ(post().protocol().PostMsgBox(u"t", u"m", 0, &chosen), EFI_SUCCESS);
  EXPECT_EQ(chosen, 1);

  FakeOverride::lastValue = EFI_SUCCESS;
  EXPECT_EQ(post().protocol().PostMsgBox(u"t", u"m", 0, &chosen), EFI_SUCCESS);
  EXPECT_EQ(chosen, 7);
}

// The engine's own password console: it counts what reached it.
class OwnPasswordConsole final : public PasswordConsole {
 public:
  void ScreenSave() override {}
  void ScreenRestore() override {}
  void ScreenClear() override {}
  size_t StringWidth(StringId) override { return 16; }
  void PasswordPromptBoxDraw(StringId, size_t, size_t, size_t& column, size_t& row) override {
    ++steps;
    column = row = 1;
  }
  void PasswordMessageShow(size_t, StringId, size_t, size_t, bool) override { ++steps; }
  Status PasswordRead(std::span<char16_t>, size_t, size_t) override {
    ++steps;
    return EFI_ABORTED;
  }
  void DeadKeyLoop() override {}

  int steps = 0;
};

TEST_F(PostDisplayOverrideTest, ThePasswordPromptAndItsStepsGoToABoundOverrideThatOffersThem) {
  OwnPasswordConsole own;
  OverridePasswordConsole console{post(), own};
  size_t column = 0, row = 0, attempts = 3;
  std::array<char16_t, kPasswordCharacters> entry{};
  auto everyStep = [&] {
    console.PasswordPromptBoxDraw(Str::EnterPassword, 20, 0, column, row);
    console.PasswordMessageShow(20, Str::InvalidPassword, column, row, true);
    const Status read = console.PasswordRead(entry, column, row);
    const std::optional<AccessLevel> level = console.PasswordPromptTakenOver(PromptMode::SetupEntry, attempts);
    return std::pair{read, level};
  };

  // Without an override the engine prompts itself.
  EXPECT_EQ(everyStep(), std::pair(EFI_ABORTED, std::optional<AccessLevel>{}));
  EXPECT_EQ(own.steps, 3);

  override_.passwordRead = FakeOverride::PasswordRead;
  override_.passwordBoxDraw = FakeOverride::PasswordBoxDraw;
  override_.passwordMessageShow = FakeOverride::PasswordMessage;
  override_.passwordPrompt = FakeOverride::PasswordPrompt;
  const InstalledProtocol installed = *InstalledProtocol::Install(override_);
  FakeOverride::promptLevel = static_cast<uint32_t>(AccessLevel::User);
  EXPECT_EQ(everyStep(), std::pair(EFI_SUCCESS, std::optional(AccessLevel::User)));
  EXPECT_EQ(own.steps, 3);
  std::vector<std::string> steps;
  for (const std::string& call : FakeOverride::calls) {
    if (call != "bind") steps.push_back(call);
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"passwordBox 19 20", "passwordMessage 20 waits", "passwordRead 20 at 12,9",
                                             "passwordPrompt 1 with 3"}));
  // The entry holds what was typed and nothing beyond it; the override counts the attempts down.
  EXPECT_EQ(String(entry.begin(), entry.end()), String(kPasswordCharacters, u'k'));
  EXPECT_EQ(attempts, 2u);

  // A level that the engine does not know grants nothing.
  FakeOverride::promptLevel = 7;
  EXPECT_EQ(console.PasswordPromptTakenOver(PromptMode::Post, attempts), AccessLevel::None);
}

// The platform's notice, which opens setup on a machine whose settings were lost.
struct FakeNotice {
  static Status EFIAPI Collect() {
    ++collected;
    return EFI_SUCCESS;
  }
  static Status EFIAPI Show(uint8_t* enterSetup) {
    *enterSetup = 1;
    return EFI_SUCCESS;
  }
  static Status EFIAPI Applies(PostNoticeProtocol*) { return EFI_SUCCESS; }
  static inline int collected = 0;
};

// The platform's notice and its filter on the board, and a hand-over whose one option boots once setup has run.
class PostNoticeTest : public PostManagerTest {
 protected:
  PostNoticeTest() { FakeNotice::collected = 0; }
  void HandshakeWithNotice(uint8_t pending) {
    notice_.pending = pending;
    const InstalledProtocol notice = *InstalledProtocol::Install(notice_);
    const InstalledProtocol filter = *InstalledProtocol::Install(filter_);
    variables_.timeout = 3;
    InstallProtocols();
    BootOrder({1});
    setup_.afterSetup = [&] { boot_.bootsFor = 1; };
    Handshake();
  }

  PostNoticeProtocol notice_{.NoticeShow = FakeNotice::Show, .NoticeCollect = FakeNotice::Collect};
  PostNoticeFilterProtocol filter_{.NoticeApplies = FakeNotice::Applies};
};

TEST_F(PostNoticeTest, ANoticeOfLostSettingsOpensSetupAndIsClearedAfterwards) {
  const std::array<uint8_t, 2> lost{0, 1};
  ASSERT_EQ(CmosFailVariable().WriteAs(kVariableNvBootRuntime, lost), EFI_SUCCESS);

  HandshakeWithNotice(1);
  EXPECT_EQ(FakeNotice::collected, 1);
  EXPECT_EQ(setup_.opened, 1);
  EXPECT_LT(Since(boot_.launches[0].at).hundredsOfNanoseconds, Seconds(1).hundredsOfNanoseconds);
  EXPECT_EQ((CmosFailVariable().ReadAs<std::array<uint8_t, 2>>().ValueOr({9, 9})), (std::array<uint8_t, 2>{0, 0}));
}

TEST_F(PostNoticeTest, WithBootFlowKeepTheSetupVariableStillForcesTheNotice) {
  // Nothing is pending and the notice is switched off, but the platform's Setup asks for it by its bytes 369 and 370.
  std::array<uint8_t, 462> platform{};
  platform[369] = 11;
  platform[370] = 1;
  ASSERT_EQ(kPlatformSetupVariable.WriteAs(kVariableNvBootRuntime, platform), EFI_SUCCESS);
  ASSERT_EQ(BootFlowVariable().WriteAs(kVariableBootAccess, kKeepFlow), EFI_SUCCESS);

  HandshakeWithNotice(0);
  EXPECT_EQ(FakeNotice::collected, 0);
  // The notice opened setup before anything was launched; the option then boots at its first try.
  EXPECT_EQ(setup_.opened, 1);
  EXPECT_EQ(boot_.Launched(), (std::vector<uint16_t>{1}));
}

}  // namespace
