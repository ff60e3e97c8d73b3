#include "engine/hdd/hdd_security.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>

#include "board/storage/lockable_disk.h"
#include "resources/setup_strings.h"
#include "tests/support/host_firmware.h"
#include "uefi/boot_services.h"
#include "uefi/device_path.h"

namespace {

constexpr std::u16string_view kEscape = u"\x1b";
constexpr uint32_t kDiskLockedError = 0x03051004;
constexpr Variable kBoardItemControl{u"SIBoardItemControl", "0024FD50-3BC1-436C-BDDD-2C92515C1285"_guid};

// Types the queued entries; Escape stands for itself.
class FakeConsole : public PasswordConsole {
 public:
  void ScreenSave() override {}
  void ScreenRestore() override {}
  void ScreenClear() override {}
  size_t StringWidth(StringId) override { return 24; }
  // The box's title lies just above its label lines, which lie above the entry line.
  void PasswordPromptBoxDraw(StringId title, size_t, size_t labels, size_t& column, size_t& row) override {
    boxes.push_back(title);
    labelLines = labels;
    column = 30;
    row = kEntryRow;
  }
  void PasswordMessageShow(size_t, StringId id, size_t, size_t row, bool wait) override {
    if (wait) waited.push_back(id);
    if (row + labelLines < kEntryRow) overTitle.push_back(id);
  }
  Status PasswordRead(std::span<char16_t> buffer, size_t, size_t) override {
    ++reads;
    if (typed.empty()) return EFI_ABORTED;
    const std::u16string entry = typed.front();
    typed.pop_front();
    if (entry == kEscape) return EFI_ABORTED;
    std::copy_n(entry.begin(), std::min(entry.size(), buffer.size()), buffer.begin());
    return EFI_SUCCESS;
  }
  void DeadKeyLoop() override {}

  std::deque<std::u16string> typed;
  static constexpr size_t kEntryRow = 10;
  std::vector<StringId> boxes;
  std::vector<StringId> waited;
  size_t labelLines = 0;
  std::vector<StringId> overTitle;  // messages drawn on the title's line
  int reads = 0;
};

class FakeNeeds : public HddSecurityNeeds {
 public:
  StringId HiiStringAddEveryLanguage(StringView text) override {
    texts[nextId] = String(text);
    return nextId++;
  }
  String Text(StringId id) override { return id == Str::HddListName ? u"HDD" : texts[id]; }
  void PromptKeysPrepare() override {}
  void GraphicsSave() override { ++saves; }
  void GraphicsRestore() override { ++restores; }
  void MessageBox(StringId message) override { boxes.push_back(message); }
  void StatusCodeReport(uint32_t, uint32_t value) override { codes.push_back(value); }
  size_t EngineVariableCount() override { return variableCount; }
  std::optional<std::vector<uint8_t>> CachedState() override { return cached; }
  Status CachedStateSet(Bytes state) override {
    cached.emplace(state.begin(), state.end());
    return EFI_SUCCESS;
  }
  uint16_t VarOffset(const Control& control) override { return control.question; }

  std::map<StringId, String> texts;
  StringId nextId = 0x1000;
  std::vector<StringId> boxes;
  std::vector<uint32_t> codes;
  size_t variableCount = 60;
  std::optional<std::vector<uint8_t>> cached;
  int saves = 0, restores = 0;
};

// A disk of any bus with a status that the test sets, on a handle of its own.
struct FakeDisk : HddSecurityProtocol {
  static FakeDisk& Of(HddSecurityProtocol* self) { return *static_cast<FakeDisk*>(self); }

  explicit FakeDisk(HddBusType bus, const char* model = "Fake Model") {
    GetStatus = [](HddSecurityProtocol* self, uint16_t* status) EFIAPI -> Status {
      *status = Of(self).status;
      return EFI_SUCCESS;
    };
    SetPassword = [](HddSecurityProtocol*, HddPasswordControl, const uint8_t*, uint16_t)
                      EFIAPI -> Status { return EFI_DEVICE_ERROR; };
    Unlock = [](HddSecurityProtocol* self, HddPasswordControl, const uint8_t*) EFIAPI -> Status {
      ++Of(self).unlocks;
      return EFI_DEVICE_ERROR;
    };
    DisablePassword = [](HddSecurityProtocol*, HddPasswordControl, const uint8_t*)
                          EFIAPI -> Status { return EFI_DEVICE_ERROR; };
    Finish = [](HddSecurityProtocol* self) EFIAPI -> Status {
      ++Of(self).finishes;
      return EFI_SUCCESS;
    };
    Unused = [](HddSecurityProtocol*) EFIAPI -> Status { return EFI_UNSUPPORTED; };
    PasswordFlags = [](HddSecurityProtocol* self, uint32_t* flags) EFIAPI -> Status {
      *flags = Of(self).flags;
      return EFI_SUCCESS;
    };
    busType = bus;
    std::fill(std::begin(modelName), std::end(modelName), ' ');
    std::copy_n(model, std::strlen(model), modelName);
  }

  void Install(bool withPath = true) {
    path = OwnedDevicePath().Append(path_node::kHardwareVendor, BytesOf(kFakeVendor));
    if (withPath) pathInstalled = *InstalledProtocol::Install(DevicePath::kGuid, const_cast<DevicePath*>(path.get()));
    security = *InstalledProtocol::Install(HddSecurityProtocol::kGuid, this, pathInstalled.handle());
  }

  static constexpr Guid kFakeVendor = "0B5D3C2A-1111-4A4A-9B9B-0123456789AB"_guid;
  uint16_t status = hdd_status::kSupported;
  uint32_t flags = 0;
  int unlocks = 0, finishes = 0;
  OwnedDevicePath path;
  InstalledProtocol pathInstalled;
  InstalledProtocol security;
};

class HddSecurityTest : public ::testing::Test {
 protected:
  // The board's disk with a user password set (and a master one when given), as it comes up after a power cycle.
  void LockedDiskStart(bool masterCanUnlock = true, const char* master = nullptr) {
    DiskSecurityArea area;
    area.masterCanUnlock = masterCanUnlock;
    area.salt.fill(7);
    area.enabled = 1;
    area.user = DiskPasswordDigest(area, Padded("USER").data());
    if (master) {
      area.masterSet = 1;
      area.master = DiskPasswordDigest(area, Padded(master).data());
    }
    ASSERT_EQ(kDiskSecurityVariable.Write(kVariableNvBoot, BytesOf(area)), EFI_SUCCESS);
    PowerOn();
  }
  void PowerOn() { disk = *LockableDisk::Start(); }

  static std::array<uint8_t, kHddPasswordBufferSize> Padded(std::string_view password) {
    std::array<uint8_t, kHddPasswordBufferSize> buffer{};
    std::copy(password.begin(), password.end(), buffer.begin());
    return buffer;
  }

  DiskSecurityArea StoredArea() {
    DiskSecurityArea area;
    EXPECT_TRUE(kDiskSecurityVariable.ReadInto(MutableBytesOf(area)));
    return area;
  }

  HddSecState StoredState() {
    Result<PoolBuffer> stored = kIdeSecDevVariable.Read();
    EXPECT_TRUE(stored);
    EXPECT_EQ(stored->size(), HddSecState::kSize);
    return HddSecState::ReadFrom(*stored);
  }

  HostFirmware firmware;
  FakeConsole console;
  FakeNeeds needs;
  std::unique_ptr<LockableDisk> disk;
  std::optional<HddSecurity> hdd{std::in_place, needs, console};
};

TEST_F(HddSecurityTest, ALockedDiskIsUnlockedAtPostAndMarkedHandled) {
  LockedDiskStart();
  console.typed = {u"wrong", u"user"};

  EXPECT_EQ(hdd->HddSecNotifyRegister(), 0u);

  EXPECT_FALSE(disk->locked());
  EXPECT_EQ(console.reads, 2);
  EXPECT_EQ(console.waited, std::vector<StringId>{Str::InvalidPassword});
  ASSERT_EQ(hdd->HddSecDeviceCount(), 1u);
  EXPECT_EQ(needs.texts[hdd->HddSecDeviceAt(0)->prompt], u"P0:Kestrelon Secure Disk");
  EXPECT_EQ(console.boxes.front(), hdd->HddSecDeviceAt(0)->prompt);
  EXPECT_EQ(console.overTitle, std::vector<StringId>{}) << "a label hides the disk's name";
  EXPECT_FALSE(hdd->HddSecDeviceAt(0)->locked);
  EXPECT_EQ(StoredState().deviceCount, 1);
  EXPECT_TRUE(HandleHas(disk->handle(), kHddSecurityHandledGuid));
  EXPECT_TRUE(ProtocolExists(kHddSecurityDoneGuid));
  EXPECT_EQ(needs.saves, 1);
  EXPECT_EQ(needs.restores, 1);
  EXPECT_TRUE(needs.codes.empty());
  // The disk serves reads now.
  std::array<uint8_t, LockableDisk::kBlockSize> block{};
  auto* blockIo = ProtocolOn<BlockIoProtocol>(disk->handle());
  EXPECT_EQ(blockIo->ReadBlocks(blockIo, blockIo->media->mediaId, 0, block.size(), block.data()), EFI_SUCCESS);
}

TEST_F(HddSecurityTest, TheAttemptsEndAsTheyShould) {
  struct Case {
    const char* name;
    bool masterCanUnlock;
    std::deque<std::u16string> typed;
    int reads;
    bool unlocked;
  };
  const Case cases[] = {
      {"three wrong user passwords without a master prompt", false, {u"a", u"b", u"c", u"user"}, 3, false},
      {"escape goes to the master prompt, which allows five",
       true,
       {kEscape.data(), u"1", u"2", u"3", u"4", u"master"},
       6,
       true},
      {"three user and two master attempts in all", true, {u"a", u"b", u"c", u"d", u"e", u"master"}, 5, false},
      {"a fifth attempt that unlocks is a success", true, {u"a", u"b", u"c", u"d", u"master"}, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LockedDiskStart(c.masterCanUnlock, "MASTER");
    hdd.emplace(needs, console);
    console = {};
    needs.codes.clear();
    console.typed = c.typed;

    hdd->HddSecNotifyRegister();

    EXPECT_EQ(console.reads, c.reads);
    EXPECT_EQ(!disk->locked(), c.unlocked);
    const bool lockedShown = std::ranges::count(console.waited, Str::HddLocked) == 1;
    EXPECT_EQ(lockedShown, !c.unlocked);
    EXPECT_EQ(needs.codes, c.unlocked ? std::vector<uint32_t>{} : std::vector<uint32_t>{kDiskLockedError});
    if (c.unlocked) EXPECT_EQ(hdd->HddSecDeviceAt(0)->masterUsed, c.masterCanUnlock);
    hdd.reset();
    disk.reset();
  }
}

TEST_F(HddSecurityTest, AnExpiredAttemptCountShowsThePowerOffMessage) {
  FakeDisk fake(HddBusType::Nvme);
  fake.status = hdd_status::kSupported | hdd_status::kEnabled | hdd_status::kLocked | hdd_status::kAttemptsExpired;
  fake.Install();

  hdd->HddSecNotifyRegister();

  EXPECT_EQ(console.reads, 0);
  EXPECT_EQ(fake.unlocks, 0);
  EXPECT_EQ(console.waited, std::vector<StringId>{Str::HddPowerCycle});
  EXPECT_TRUE(needs.codes.empty());
}

TEST_F(HddSecurityTest, UnlockedDisksAreNotPromptedAndADiskIsPromptedOnce) {
  PowerOn();
  hdd->HddSecNotifyRegister();
  EXPECT_EQ(console.reads, 0);
  EXPECT_EQ(StoredState().deviceCount, 1);

  // A locked disk that gives up: the second announcement lists it again but does not ask again.
  FakeDisk fake(HddBusType::Nvme);
  fake.status = hdd_status::kSupported | hdd_status::kEnabled | hdd_status::kLocked;
  fake.Install();
  InstalledProtocol first = *InstalledProtocol::Install(kHddSecurityNotifyGuid, nullptr, fake.security.handle());
  EXPECT_EQ(console.reads, 1);
  EXPECT_TRUE(HandleHas(fake.security.handle(), kHddSecurityHandledGuid));
  InstalledProtocol second = *InstalledProtocol::Install(kHddSecurityNotifyGuid, nullptr);
  EXPECT_EQ(console.reads, 1);
  EXPECT_EQ(hdd->HddSecDeviceCount(), 2u);
  EXPECT_EQ(StoredState().deviceCount, 2);
}

TEST_F(HddSecurityTest, DisksAreListedAndTitledByTheirBus) {
  FakeDisk nvme(HddBusType::Nvme, "Fast Disk    ");
  nvme.Install();
  FakeDisk ide(HddBusType::Ide, "Old Disk");
  ide.Install();
  FakeDisk ahciWithoutInfo(HddBusType::Ahci);
  ahciWithoutInfo.Install();
  FakeDisk withoutPath(HddBusType::Nvme);
  withoutPath.Install(false);

  ASSERT_EQ(hdd->HddSecDevicesEnumerate(), 2u);
  EXPECT_EQ(needs.texts[hdd->HddSecDeviceAt(0)->prompt], u"Fast Disk");
  EXPECT_EQ(needs.texts[hdd->HddSecDeviceAt(0)->model], u"Fast Disk");
  EXPECT_EQ(needs.texts[hdd->HddSecDeviceAt(1)->prompt], u"HDD1:Old Disk");
  EXPECT_EQ(hdd->HddSecDeviceAt(2), nullptr);
  // The interfaces see the engine's list.
  EXPECT_EQ(*nvme.engineDeviceCount, 2u);
  EXPECT_EQ(nvme.engineDevices, hdd->HddSecDeviceAt(0));

  // A disk that goes is forgotten; the others keep their records.
  const StringId kept = hdd->HddSecDeviceAt(1)->prompt;
  nvme.security.Uninstall();
  ASSERT_EQ(hdd->HddSecDevicesEnumerate(), 1u);
  EXPECT_EQ(hdd->HddSecDeviceAt(0)->prompt, kept);
}

TEST_F(HddSecurityTest, SettingAndRemovingPasswordsOnTheDisk) {
  PowerOn();
  const std::u16string longPassword = u"abcdefghijklmnopqrstuvwxyz0123456789";
  ASSERT_EQ(hdd->HddSecSetPassword(0, longPassword, true), EFI_SUCCESS);
  EXPECT_EQ(StoredArea().enabled, 1);
  // Only the first 32 characters, in capitals, reach the disk.
  EXPECT_EQ(StoredArea().user, DiskPasswordDigest(StoredArea(), Padded("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345").data()));

  // An empty password removes the password with the one that the disk knows.
  ASSERT_EQ(hdd->HddSecSetPassword(0, u"", true), EFI_SUCCESS);
  EXPECT_EQ(StoredArea().enabled, 0);

  // A disk that is not there cannot take one.
  EXPECT_EQ(hdd->HddSecSetPassword(3, u"x", true), EFI_UNSUPPORTED);
  EXPECT_EQ(needs.boxes, std::vector<StringId>{Str::HddPasswordNotSupported});
}

TEST_F(HddSecurityTest, ThePagesQuestionsReportWhatTheDiskSaid) {
  LockedDiskStart();
  console.typed = {u"user"};
  hdd->HddSecNotifyRegister();
  Control user{.variable = engine_variable::kHddSecurity, .question = HddSecState::kUserPasswordOffset};
  Control master{.variable = engine_variable::kHddSecurity, .question = 82};
  Control other{.variable = engine_variable::kPasswords, .question = HddSecState::kUserPasswordOffset};

  EXPECT_EQ(hdd->HddPasswordEntered(other, u"new"), EFI_UNSUPPORTED);
  EXPECT_EQ(hdd->HddPasswordEntered(user, u"new"), EFI_SUCCESS);
  // Once the sessions are finished the disk refuses, and the question says so.
  EXPECT_EQ(hdd->HddSecFinishAll(), EFI_SUCCESS);
  EXPECT_EQ(hdd->HddPasswordEntered(master, u"other"), EFI_ACCESS_DENIED);

  // The check asks the page's copy of the state.
  EXPECT_EQ(hdd->HddPasswordCheck(user, u"new", false), EFI_NOT_FOUND);
  needs.cached = std::vector<uint8_t>(HddSecState::kSize);
  EXPECT_EQ(hdd->HddPasswordCheck(user, u"new", false), EFI_UNSUPPORTED);
  hdd->HddSecPageRefresh();
  const HddSecState state = HddSecState::ReadFrom(*needs.cached);
  EXPECT_EQ(state.enabled, 1);
  EXPECT_EQ(state.frozen, 1);
  EXPECT_EQ(state.userPasswordPresent, 1);
  EXPECT_EQ(state.masterPromptAllowed, 1);
  EXPECT_EQ(hdd->HddPasswordCheck(user, u"new", false), EFI_SUCCESS);
  EXPECT_EQ(hdd->HddPasswordCheck(master, u"new", false), EFI_SUCCESS);
}

TEST_F(HddSecurityTest, KeptPasswordsAreWipedWhenTheSessionsEndOrBootServicesDo) {
  for (const bool byExit : {false, true}) {
    SCOPED_TRACE(byExit ? "boot services end" : "sessions end");
    LockedDiskStart();
    hdd.emplace(needs, console);
    console.typed = {u"user"};
    hdd->HddSecNotifyRegister();
    const auto& kept = hdd->HddSecDeviceAt(0)->password;
    ASSERT_EQ(kept, Padded("USER"));

    if (byExit) {
      Event exit = *Event::InGroup(kExitBootServicesEventGroup, Tpl::Callback, [] {});
      ASSERT_EQ(exit.Signal(), EFI_SUCCESS);
    } else {
      EXPECT_EQ(hdd->HddSecFinishAll(), EFI_SUCCESS);
      EXPECT_TRUE(hdd->handled());
    }
    EXPECT_EQ(kept, Padded(""));
    hdd.reset();
    disk.reset();
  }
}

TEST_F(HddSecurityTest, SessionsEndOnceAndPromptsAreSkippedAfterwards) {
  FakeDisk fake(HddBusType::Nvme);
  fake.Install();
  ASSERT_EQ(hdd->HddSecDevicesEnumerate(), 1u);
  EXPECT_EQ(hdd->HddSecFinishAll(), EFI_SUCCESS);
  EXPECT_EQ(hdd->HddSecFinishAll(), EFI_SUCCESS);
  EXPECT_EQ(fake.finishes, 1);

  fake.status |= hdd_status::kLocked;
  hdd->HddSecDeviceAt(0)->locked = true;
  hdd->HddSecPostPrompts();
  EXPECT_EQ(console.reads, 0);
}

TEST_F(HddSecurityTest, IdeSecDevFollowsTheCurrentDisk) {
  FakeDisk fake(HddBusType::Nvme);
  fake.status = hdd_status::kSupported | hdd_status::kEnabled;
  fake.flags = hdd_flags::kMasterPromptAllowed | hdd_flags::kUserPasswordPresent;
  fake.Install();
  // Without IDESecDev there is nothing to fill in.
  EXPECT_EQ(hdd->IdeSecDevUpdate(0), hdd->HddSecDeviceAt(0)->prompt);
  EXPECT_FALSE(kIdeSecDevVariable.Read());

  std::vector<uint8_t> stored(HddSecState::kSize, 0xAB);
  ASSERT_EQ(kIdeSecDevVariable.Write(kVariableBootAccess, stored), EFI_SUCCESS);
  std::array<uint8_t, 35> board{};
  board[21] = 1;
  ASSERT_EQ(kBoardItemControl.Write(kVariableNvBoot, board), EFI_SUCCESS);

  EXPECT_EQ(hdd->IdeSecDevUpdate(0), hdd->HddSecDeviceAt(0)->prompt);
  const HddSecState state = StoredState();
  EXPECT_EQ(state.supported, 1);
  EXPECT_EQ(state.enabled, 1);
  EXPECT_EQ(state.locked, 0);
  EXPECT_EQ(state.userPasswordPresent, 1);
  EXPECT_EQ(state.masterPromptAllowed, 1);
  EXPECT_EQ(state.noPasswordNeeded, 0);
  EXPECT_EQ(state.board, 1);
  // The page's questions beyond the state are left alone.
  EXPECT_EQ((*kIdeSecDevVariable.Read())[HddSecState::kUserPasswordOffset], 0xAB);
  EXPECT_EQ(hdd->IdeSecDevUpdate(1), 0);

  // A shorter variable is written back at the size it was read, with the fields that fit.
  ASSERT_EQ(kIdeSecDevVariable.Write(kVariableBootAccess, std::vector<uint8_t>(5, 0)), EFI_SUCCESS);
  hdd->IdeSecDevUpdate(0);
  const Result<PoolBuffer> shorter = kIdeSecDevVariable.Read();
  ASSERT_EQ(shorter->size(), 5u);
  EXPECT_EQ(HddSecState::ReadFrom(*shorter).supported, 1);
  EXPECT_EQ((*shorter)[4], 0);
}

}  // namespace
