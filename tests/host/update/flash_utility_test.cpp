// The update utility over a USB drive and an update driver of the test's own: the lists, the checks in their order,
// the confirmation, the writing with its progress and the reset; every way that ends without a flash brings the
// resident driver back and leaves input free; and the unattended update of a flash-update boot.
#include "update/flash_utility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/post/post_variables.h"
#include "protocols/console_control.h"
#include "protocols/post_platform.h"
#include "resources/setup_strings.h"
#include "tests/host/widgets/dialogs/dialog_fixture.h"
#include "tests/support/host_firmware.h"
#include "tests/support/host_volume.h"
#include "uefi/bytes.h"
#include "uefi/handles.h"
#include "uefi/hob.h"
#include "uefi/text.h"
#include "update/flash_page.h"

namespace {

using namespace flash_page;

std::vector<uint8_t> Ascii(std::string_view text) { return {text.begin(), text.end()}; }

// The update driver that the test's capsules carry: it accepts an image that starts with "GOOD", writes it in four
// steps while its counter counts down, and fails to write one that starts with "GOOD-BADWRITE".
struct TestDriver {
  static TestDriver* current;

  static uint32_t EFIAPI Verify(const void* image, FlashProgressCallback, uint64_t flags) {
    current->calls.push_back("verify");
    current->controlSeen = *current->info.control;
    const bool good = current->acceptAny || std::memcmp(image, "GOOD", 4) == 0;
    return flags == kFlashCallFlags && good && std::memcmp(image, "GOOD but", 8) != 0 ? kFlashResultOk : 1;
  }
  static uint32_t EFIAPI Flash(const void* image, FlashProgressCallback progress, uint64_t) {
    current->calls.push_back("flash");
    if (std::memcmp(image, "GOOD-BAD", 8) == 0) return 1;
    while (current->counter > 0) {
      current->counter -= std::min(current->counter, current->step);
      progress();
      if (current->onStep) current->onStep();
    }
    current->written = true;
    return kFlashResultOk;
  }

  TestDriver() { current = this; }
  ~TestDriver() {
    if (current == this) current = nullptr;
  }

  uint32_t control = 0;
  uint32_t counter = 4;
  uint32_t step = 1;
  std::function<void()> onStep;
  char model[16] = "Kestrelon";
  char major[4] = "02";
  char minor[4] = "20";
  char date[12] = "12/01/2026";
  char failure[32] = "The chip refused the write.";
  FlashUpdateInfo info{.versionMajor = major,
                       .versionMinor = minor,
                       .date = date,
                       .control = &control,
                       .progress = &counter,
                       .model = model,
                       .failure = failure};
  FlashUpdateProtocol protocol{.info = &info, .Flash = Flash, .Verify = Verify};
  std::vector<std::string> calls;
  uint32_t controlSeen = 0;
  bool written = false;
  bool acceptAny = false;
};
TestDriver* TestDriver::current = nullptr;

// A console whose input lock the test watches.
struct WatchedConsole {
  static WatchedConsole* current;
  static Status EFIAPI Lock(ConsoleControlProtocol*, const char16_t* password) {
    current->locked = password != nullptr;
    if (password) current->password = password;
    return EFI_SUCCESS;
  }
  WatchedConsole() { current = this; }
  ~WatchedConsole() { current = nullptr; }
  ConsoleControlProtocol protocol{.LockStdIn = Lock};
  InstalledProtocol installed = *InstalledProtocol::Install(protocol);
  bool locked = false;
  String password;
};
WatchedConsole* WatchedConsole::current = nullptr;

class FlashUtilityTest : public dialog_fixture::DialogTest, public FlashUtilityNeeds {
 protected:
  FlashUtilityTest() {
    setupPage_->widgetType = WidgetTypeId::SetupPage;
    setupPage_->item = std::make_unique<GuiItem>();
    workPage_ = setupPage_.get();
    std::array<uint8_t, kBoardItemControlSize> items{};
    items[24] = internet_;
    EXPECT_EQ(kBoardItemControl.WriteAs(kVariableNvBoot, items), EFI_SUCCESS);
  }

  // ---- FlashUtilityNeeds.
  SetupTree& Tree() override { return DialogTest::Tree(); }
  StyleScale Scale() override { return DialogTest::Scale(); }
  UsbFiles& Usb() override { return usb_; }
  Status FlashLoadCapsuleDriver(Bytes image) override {
    steps_.push_back("load");
    if (image.size() < 4 || std::memcmp(image.data(), "GOOD", 4) != 0) return EFI_SECURITY_VIOLATION;
    carried_ = std::make_unique<TestDriver>();
    if (preparer_) preparer_(*carried_);
    carriedInstall_ = *InstalledProtocol::Install(carried_->protocol);
    return EFI_SUCCESS;
  }
  void FlashRestoreResidentDriver() override {
    steps_.push_back("restore");
    carriedInstall_.Uninstall();
  }
  SetupTreeNode* WorkPage() override { return workPage_; }
  GuiItem* WorkItem() override { return nullptr; }
  void SetWorkPage(SetupTreeNode* page, GuiItem*) override { workPage_ = page; }
  bool LastKeyWasEscape() override { return true; }
  String OwnString(StringId id) override {
    const auto set = strings_.find(id);
    return set != strings_.end() ? set->second : ToUtf16("#" + std::to_string(id));
  }
  void SetOwnString(StringId id, StringView text) override { strings_[id] = String(text); }
  bool MessageBox(StringView title, StringView message, bool yesNo) override {
    steps_.push_back(ToUtf8(title) + " / " + ToUtf8(message));
    if (!yesNo) return true;
    const bool yes = answers_.empty() || answers_.front();
    if (!answers_.empty()) answers_.pop_front();
    return yes;
  }
  void ModalPass() override { ++passes_; }
  std::optional<uint8_t> CachedSetupByte(size_t) override { return cachedSetup_; }
  bool InetUpdateEnableNetworkStack() override { return true; }
  void InetUpdateSelectServer() override { steps_.push_back("internet"); }
  void InetUpdateLeave() override { steps_.push_back("leave internet"); }
  void ResetCold() override { steps_.push_back("reset"); }

  std::string Msg(StringId title, StringId text) { return "#" + std::to_string(title) + " / #" + std::to_string(text); }
  std::vector<String> FileRows() {
    SetupTreeNode* list = utility_.Page().Find(FileList);
    if (!list) return {};
    OwnListData* rows = *std::get_if<OwnListData*>(&list->item->data);
    return {rows->options.begin(), rows->options.end()};
  }
  size_t RowOf(StringView name) {
    const std::vector<String> rows = FileRows();
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].ends_with(name)) return i;
    ADD_FAILURE() << "no row " << ToUtf8(name);
    return 0;
  }

  uint8_t internet_ = 0;
  HostVolume stick_{{.label = u"STICK", .capacity = 64 * kMiB}};
  uint8_t marker_ = 0;
  InstalledProtocol image_ = *InstalledProtocol::Install(Guid{}, &marker_);
  UsbFiles usb_{image_.handle()};
  std::unique_ptr<SetupTreeNode> setupPage_ = std::make_unique<SetupTreeNode>();
  SetupTreeNode* workPage_ = nullptr;
  std::unique_ptr<TestDriver> carried_;
  std::function<void(TestDriver&)> preparer_;
  InstalledProtocol carriedInstall_;
  WatchedConsole console_;
  std::map<StringId, String> strings_;
  std::deque<bool> answers_;
  std::vector<std::string> steps_;
  std::optional<uint8_t> cachedSetup_ = 0;
  int passes_ = 0;
  FlashUtility utility_{*this};
};

TEST_F(FlashUtilityTest, EntryListsTheRootWithItsCapsulesAndConsumesTheRequest) {
  stick_.MakeDirectory(u"\\old");
  stick_.WriteFile(u"\\KESTRELON-0220.CAP", Ascii("GOOD capsule"));
  stick_.WriteFile(u"\\notes.txt", Ascii("x"));
  stick_.WriteFile(u"\\image.cap.bak", Ascii("x"));
  stick_.WriteFile(u"\\mixed.Cap", Ascii("x"));
  ASSERT_EQ(EnterBriskUpdateVariable().WriteAs(kVariableNvBoot, uint8_t{1}), EFI_SUCCESS);

  EXPECT_EQ(utility_.FlashUtilityEnter(), EFI_SUCCESS);
  EXPECT_EQ(EnterBriskUpdateVariable().ReadAs<uint8_t>().ValueOr(9), 0);
  EXPECT_EQ(workPage_, utility_.Page().Root());
  EXPECT_EQ(DialogTest::Tree().LastShown(), utility_.Page().Root());
  EXPECT_EQ(utility_.CurrentPath(), u"fs0:\\");
  const std::vector<String> rows = FileRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_TRUE(rows[0].ends_with(u"<DIR>        old"));
  EXPECT_TRUE(rows[1].ends_with(u"        12        KESTRELON-0220.CAP"));
  EXPECT_TRUE(rows[2].ends_with(u"image.cap.bak"));
  // No Internet path on this board: no button, no method popup.
  EXPECT_EQ(utility_.Page().Find(InternetButton), nullptr);
  EXPECT_FALSE(utility_.MethodPopup());
  // The running firmware's lines stay empty without a resident driver.
  EXPECT_EQ(strings_.count(Str::FlashCurrentModel), 0u);
}

TEST_F(FlashUtilityTest, WithTheInternetPathThePopupOffersBothMethodsByTheirTextsAndEachAsksTwice) {
  std::array<uint8_t, kBoardItemControlSize> items{};
  items[kBoardItemInternet] = 1;
  ASSERT_EQ(kBoardItemControl.WriteAs(kVariableNvBoot, items), EFI_SUCCESS);
  EXPECT_EQ(utility_.FlashUtilityEnter(), EFI_SUCCESS);
  EXPECT_NE(utility_.Page().Find(InternetButton), nullptr);
  ASSERT_TRUE(utility_.MethodPopup());
  EXPECT_EQ(DialogTest::Tree().LastShown(), utility_.MethodPopup().Root());
  // Each of the popup's texts and buttons shows its string.
  const std::pair<uint32_t, StringId> texts[] = {{MethodTitle, Str::FlashMethodTitle},
                                                 {MethodQuestion, Str::FlashMethodQuestion},
                                                 {StorageMethod, Str::FlashViaStorage},
                                                 {InternetMethod, Str::FlashViaInternet},
                                                 {MethodNext, Str::FlashNext}};
  for (const auto& [object, text] : texts) {
    const OwnItemData* data = utility_.MethodPopup().DataOf(object);
    ASSERT_NE(data, nullptr) << object;
    EXPECT_EQ(data->value, text) << object;
  }
  // The first press selects, the second goes on; Next acts as the second press of the selected method.
  utility_.FlashInternetButton();
  EXPECT_EQ(utility_.MethodChoice(), 2u);
  EXPECT_TRUE(steps_.empty());
  utility_.FlashButtonEnterKey();
  EXPECT_EQ(steps_, std::vector<std::string>{"internet"});
  EXPECT_EQ(utility_.MethodChoice(), 0u);
}

TEST_F(FlashUtilityTest, AGoodCapsuleIsVerifiedConfirmedWrittenAndTheMachineResets) {
  stick_.WriteFile(u"\\up\\KESTRELON-0220.CAP", Ascii("GOOD capsule"));
  utility_.FlashUtilityEnter();
  utility_.FlashFileSelected(RowOf(u"up"));
  EXPECT_EQ(utility_.CurrentPath(), u"fs0:\\up\\");
  steps_.clear();
  utility_.FlashFileSelected(RowOf(u"KESTRELON-0220.CAP"));
  ASSERT_TRUE(carried_);
  EXPECT_EQ(carried_->calls, (std::vector<std::string>{"verify", "flash"}));
  EXPECT_EQ(carried_->controlSeen, kFlashControlWord);
  EXPECT_TRUE(carried_->written);
  EXPECT_EQ(steps_,
            (std::vector<std::string>{
                Msg(Str::FlashBoxTitle, Str::FlashReadFileQuestion),
                "load",
                "#" + std::to_string(Str::FlashUpdateConfirm) + " / #" + std::to_string(Str::FlashBiosInformation) +
                    "\n  Model: Kestrelon\n  Ver. 0220\n  Date: 12/01/2026",
                Msg(Str::FlashEmptyTitle, Str::FlashUpdateDone),
                "reset",
            }));
  EXPECT_EQ(strings_[Str::FlashNewVersion], u"#" + ToUtf16(std::to_string(Str::FlashVersionLabel)) + u"0220");
  EXPECT_EQ(strings_[Str::FlashFilePathLine],
            u"#" + ToUtf16(std::to_string(Str::FlashFilePathLabel)) + u"fs0:\\up\\Kestrelon-ORBA-0220.CAP");
  EXPECT_TRUE(console_.locked);
  EXPECT_EQ(console_.password, u"PlumeTorvik");
  // The reset timer fires after 5 s on its own.
  steps_.clear();
  firmware_.Advance(Seconds(5));
  EXPECT_EQ(steps_, (std::vector<std::string>{"reset"}));
}

TEST_F(FlashUtilityTest, EveryWayWithoutAFlashBringsTheResidentDriverBackAndFreesInput) {
  stick_.WriteFile(u"\\unsigned.cap", Ascii("EVIL"));
  stick_.WriteFile(u"\\refused.cap", Ascii("GOOD but Verify says no"));
  stick_.WriteFile(u"\\failing.cap", Ascii("GOOD-BADWRITE"));
  stick_.WriteFile(u"\\empty.cap", {});
  const std::string read = Msg(Str::FlashBoxTitle, Str::FlashReadFileQuestion);
  const std::string confirm = "#" + std::to_string(Str::FlashUpdateConfirm) + " / #" +
                              std::to_string(Str::FlashBiosInformation) +
                              "\n  Model: Kestrelon\n  Ver. 0220\n  Date: 12/01/2026";
  const struct {
    const char16_t* file;
    std::deque<bool> answers;
    std::vector<std::string> steps;
  } kCases[] = {
      {u"unsigned.cap", {true}, {read, "load", Msg(Str::FlashBoxTitle, Str::FlashNotUefiBios)}},
      {u"refused.cap",
       {true},
       {read, "load", "restore",
        "#" + std::to_string(Str::FlashBoxTitle) + " / #" + std::to_string(Str::FlashNotProperBios)}},
      {u"failing.cap", {true, false}, {read, "load", confirm, "restore"}},
      {u"failing.cap",
       {true, true},
       {read, "load", confirm, "restore",
        "#" + std::to_string(Str::FlashUpdateFailedTitle) + " / The chip refused the write."}},
      {u"empty.cap", {true}, {read, Msg(Str::FlashBoxTitle, Str::FlashReadingFailed)}},
      {u"unsigned.cap", {false}, {read}},
  };
  utility_.FlashUtilityEnter();
  for (const auto& c : kCases) {
    steps_.clear();
    answers_ = c.answers;
    utility_.FlashFileSelected(RowOf(c.file));
    EXPECT_EQ(steps_, c.steps) << ToUtf8(c.file);
    EXPECT_FALSE(console_.locked) << ToUtf8(c.file);
    EXPECT_EQ(DialogTest::Tree().LastShown(), utility_.Page().Root()) << ToUtf8(c.file);
  }
}

// A driver that counts bytes: 200 MB in four steps, which passes 32 bits once multiplied by 100.
TEST_F(FlashUtilityTest, TheBarFollowsALargeCounterInQuarters) {
  stick_.WriteFile(u"\\KESTRELON-0220.CAP", Ascii("GOOD capsule"));
  utility_.FlashUtilityEnter();
  std::vector<uint32_t> shown;
  preparer_ = [&](TestDriver& driver) {
    constexpr uint32_t kBytes = 200'000'000;
    driver.counter = kBytes;
    driver.step = kBytes / 4;
    driver.onStep = [&] {
      SetupTreeNode* bar = utility_.Page().Find(ProgressBar);
      ASSERT_TRUE(bar && bar->Widget());
      const auto& value = static_cast<dialog_fixture::FakeWidget*>(bar->Widget())->value;
      ASSERT_EQ(value.size(), sizeof(uint32_t));
      shown.push_back(static_cast<uint32_t>(LoadLittleEndian(value)));
    };
  };
  utility_.FlashFileSelected(RowOf(u"KESTRELON-0220.CAP"));
  ASSERT_TRUE(carried_ && carried_->written);
  EXPECT_EQ(shown, (std::vector<uint32_t>{25, 50, 75, 100}));
}

TEST_F(FlashUtilityTest, AFolderRowBeyondTheFirst256IsTheOneChosen) {
  for (int i = 0; i < 300; ++i) stick_.MakeDirectory(ToUtf16("\\d" + std::to_string(i)));
  stick_.MakeDirectory(u"\\d260\\inner");
  utility_.FlashUtilityEnter();
  utility_.FlashFileSelected(RowOf(u"d260"));
  EXPECT_EQ(utility_.CurrentPath(), u"fs0:\\d260\\");
  // ".." goes back up one level and keeps the trailing backslash.
  utility_.FlashFileSelected(RowOf(u"inner"));
  EXPECT_EQ(utility_.CurrentPath(), u"fs0:\\d260\\inner\\");
  utility_.FlashFileSelected(RowOf(u".."));
  EXPECT_EQ(utility_.CurrentPath(), u"fs0:\\d260\\");
}

TEST_F(FlashUtilityTest, LeavingAsksAndGoesBackToThePageBefore) {
  utility_.FlashUtilityEnter();
  answers_ = {false};
  utility_.FlashUtilityExit();
  EXPECT_EQ(workPage_, utility_.Page().Root());
  answers_ = {true};
  utility_.FlashUtilityEscKey();
  EXPECT_EQ(workPage_, setupPage_.get());
  // Only a Yes leaves, and it ends what the Internet path keeps up.
  const std::string leave = Msg(Str::FlashBoxTitle, Str::FlashLeaveQuestion);
  EXPECT_EQ(steps_, (std::vector<std::string>{leave, leave, "leave internet"}));
}

// The HOB list of a flash-update boot with one capsule.
class CapsuleBootTest : public FlashUtilityTest {
 protected:
  void Boot(uint32_t mode, Bytes payload) {
    ByteWriter capsule;
    capsule.Write(kFirmwareCapsuleGuid).U32(kCapsuleHeaderSize + 4).U32(0);
    capsule.U32(static_cast<uint32_t>(kCapsuleHeaderSize + 4 + payload.size())).U32(kCapsuleHeaderSize + 4);
    capsule.Bytes(payload);
    capsule_ = capsule.Take();
    ByteWriter list;
    list.U16(Raw(HobType::Handoff)).U16(16).U32(0).U32(9).U32(mode);
    list.U16(Raw(HobType::UefiCapsule)).U16(24).U32(0);
    list.U64(reinterpret_cast<uint64_t>(capsule_.data())).U64(capsule_.size());
    list.U16(Raw(HobType::EndOfList)).U16(8).U32(0);
    hobs_ = list.Take();
    ASSERT_EQ(firmware_.InstallConfigurationTable(&kHobListGuid, hobs_.data()), EFI_SUCCESS);
  }
  Status FlashLoadCapsuleDriver(Bytes image) override {
    steps_.push_back("load");
    if (image.size() != capsule_.size()) return EFI_NOT_FOUND;
    carried_ = std::make_unique<TestDriver>();
    if (preparer_) preparer_(*carried_);
    carried_->acceptAny = true;
    carriedInstall_ = *InstalledProtocol::Install(carried_->protocol);
    return EFI_SUCCESS;
  }

  std::vector<uint8_t> capsule_;
  std::vector<uint8_t> hobs_;
};

TEST_F(CapsuleBootTest, AFlashUpdateBootFlashesTheCapsuleUnasked) {
  Boot(kBootOnFlashUpdate, Ascii("payload"));
  utility_.FlashUtilityEnter();
  ASSERT_TRUE(carried_);
  EXPECT_TRUE(carried_->written);
  EXPECT_EQ(steps_, (std::vector<std::string>{"load", Msg(Str::FlashEmptyTitle, Str::FlashUpdateDone), "reset"}));
}

TEST_F(CapsuleBootTest, AFlashUpdateBootWithoutACapsuleSaysSo) {
  Boot(kBootOnFlashUpdate, Ascii("payload"));
  capsule_[0] ^= 1;  // no longer the firmware capsule's GUID
  utility_.FlashUtilityEnter();
  EXPECT_EQ(steps_, (std::vector<std::string>{Msg(Str::FlashEmptyTitle, Str::FlashUpdateFailed)}));
  EXPECT_FALSE(utility_.MethodPopup());
}

TEST_F(CapsuleBootTest, OtherBootModesLeaveTheCapsuleAlone) {
  Boot(kBootInRecoveryMode, Ascii("GOOD"));
  utility_.FlashUtilityEnter();
  EXPECT_TRUE(steps_.empty());
  answers_ = {true};
  utility_.FlashUtilityExit();
  EXPECT_EQ(steps_.back(), "reset");  // leaving a recovery boot resets
}

}  // namespace
