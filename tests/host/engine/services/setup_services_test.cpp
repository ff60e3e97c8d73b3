// The setup services protocol over a small variable list: install and signal, the variable tables and look-ups,
// message boxes by string id, and the calls that go on to the dialogs and the defaults.
#include "engine/services/setup_services.h"

#include "tests/host/engine/variables/variables_fixture.h"
#include "tests/host/support/hii/hii_fixtures.h"
#include "tests/support/hii/host_hii.h"
#include "uefi/event.h"

namespace variables_test {
namespace {

constexpr StringId kTitleId = 1;
constexpr StringId kMessageId = 2;

// What the box was asked to show, and what it answers.
struct ShownBox {
  String title;
  String message;
  uint8_t type = 0;
};
std::vector<ShownBox> gBoxes;
Status gBoxStatus = EFI_SUCCESS;

Status EFIAPI MsgBox(const char16_t* title, const char16_t* message, uint8_t type, uint8_t* chosen) {
  gBoxes.push_back({title, message, type});
  *chosen = 2;
  return gBoxStatus;
}

class FakeDialogs final : public ServiceDialogs {
 public:
  uint32_t EditInputFlags() override { return inputFlags; }
  Status DlgInputBox(HiiHandle hiiHandle, StringId titleId, StringId promptId, char16_t* buffer, size_t size) override {
    inputBoxes.push_back({hiiHandle, titleId, promptId, size});
    if (size >= sizeof(u"typed")) std::char_traits<char16_t>::copy(buffer, u"typed", 6);
    return EFI_SUCCESS;
  }
  void DlgMessageBoxText(StringView title, StringView message, uint8_t type) override {
    messages.push_back({String(title), String(message), type});
  }
  Status UsbFsListScan() override { return scanStatus; }
  size_t UsbFsListCount() override { return drives; }
  void UsbFsListFree() override { ++listFrees; }
  void ProfilePageRun(void* callback) override { pageRuns.push_back(callback); }

  struct InputBox {
    HiiHandle hii;
    StringId title;
    StringId prompt;
    size_t size;
  };
  uint32_t inputFlags = 0;
  Status scanStatus = EFI_SUCCESS;
  size_t drives = 0;
  size_t listFrees = 0;
  std::vector<InputBox> inputBoxes;
  std::vector<ShownBox> messages;
  std::vector<void*> pageRuns;
};

class FakeDefaults final : public ServiceDefaults {
 public:
  void LoadStandardDefaults() override { ++loads; }
  int loads = 0;
};

class SetupServicesTest : public VariablesFixture {
 protected:
  SetupServicesTest() {
    gBoxes.clear();
    gBoxStatus = EFI_SUCCESS;
    HiiServicesFind(hii_);
    ByteWriter blocks;
    blocks.U8(hii_fixture::kStringUcs2).Utf16String(u"Title");
    blocks.U8(hii_fixture::kStringUcs2).Utf16String(u"Message");
    const std::vector<uint8_t> list =
        hii_fixture::PackageList(hii_fixture::kListGuid, {hii_fixture::StringsPackage("en-US", blocks.Take())});
    EXPECT_EQ(hii_.database->NewPackageList(hii_.database, hii_fixture::AsList(list), nullptr, &package_), EFI_SUCCESS);
  }

  SetupServicesProtocol* Installed() { return LocateProtocol<SetupServicesProtocol>(); }

  HiiServices hii_;
  HiiHandle package_ = nullptr;
  EngineStrings strings_{hii_, package_};
  FakeDialogs dialogs_;
  FakeDefaults defaults_;
  SetupServices services_{{data, cache, strings_, dialogs_, defaults_}};
  Handle image_ = firmware.StartDriver([](Handle, SystemTable*) { return EFI_SUCCESS; }).image;
};

TEST_F(SetupServicesTest, InstallsOnceOnTheImageAndSignalsEveryStart) {
  int signals = 0;
  auto watch = Event::OnProtocol(kSetupServicesStartedSignal, Tpl::Callback, [&] { ++signals; });
  ASSERT_TRUE(watch);
  EXPECT_EQ(Installed(), nullptr);
  services_.SetupServicesInstall(image_);
  services_.SetupServicesInstall(image_);
  EXPECT_EQ(signals, 2);
  ASSERT_EQ(Installed(), &services_.protocol());
  EXPECT_EQ(ProtocolOn<SetupServicesProtocol>(image_), &services_.protocol());
  EXPECT_EQ(Installed()->Reserved(), 0u);
}

TEST_F(SetupServicesTest, FindsTheWorkingCopyByNameAndVendor) {
  services_.SetupServicesInstall(image_);
  SetupServicesProtocol& protocol = *Installed();
  void* buffer = nullptr;
  size_t size = 0;
  const String name = NameOf(5);
  EXPECT_EQ(protocol.SvcFindVariable(name.c_str(), &kEngineVendor, &buffer, &size), EFI_NOT_FOUND) << "no cache";

  Store(5, Data({1, 2, 3}));
  ASSERT_EQ(cache.VarCacheBuild(nullptr), EFI_SUCCESS);
  ASSERT_EQ(protocol.SvcFindVariable(name.c_str(), &kEngineVendor, &buffer, &size), EFI_SUCCESS);
  ASSERT_EQ(size, 3u);
  static_cast<uint8_t*>(buffer)[0] = 9;
  EXPECT_EQ(Cached(5), Data({9, 2, 3})) << "the caller writes into setup's copy";

  EXPECT_EQ(protocol.SvcFindVariable(name.c_str(), &kOtherVendor, &buffer, &size), EFI_NOT_FOUND);
  EXPECT_EQ(protocol.SvcFindVariable(u"", &kEngineVendor, &buffer, &size), EFI_NOT_FOUND);
  EXPECT_EQ(protocol.SvcFindVariable(NameOf(6).c_str(), &kEngineVendor, &buffer, &size), EFI_NOT_FOUND)
      << "a listed variable without a value";
  EXPECT_EQ(protocol.SvcFindVariable(nullptr, &kEngineVendor, &buffer, &size), EFI_INVALID_PARAMETER);

  // A record with an empty name is found by the empty name.
  data.variables[10].name.clear();
  (*cache.VarCache())[10] = *PoolBuffer::CopyOf(Data({7, 7}));
  ASSERT_EQ(protocol.SvcFindVariable(u"", &kEngineVendor, &buffer, &size), EFI_SUCCESS);
  EXPECT_EQ(size, 2u);
}

TEST_F(SetupServicesTest, ReadsAndWritesByIndexAndHandsOutTheTables) {
  services_.SetupServicesInstall(image_);
  SetupServicesProtocol& protocol = *Installed();
  ASSERT_EQ(cache.VarCacheBuild(nullptr), EFI_SUCCESS);
  SetupVarTables tables{};
  ASSERT_EQ(protocol.SvcGetVarTables(&tables), EFI_SUCCESS);
  EXPECT_EQ(tables.varCache, cache.VarCache());
  EXPECT_EQ(tables.variableList, &data.variables);
  EXPECT_EQ(protocol.SvcGetVarTables(nullptr), EFI_INVALID_PARAMETER);

  const uint8_t value[] = {5, 6};
  ASSERT_EQ(protocol.VarWriteByIndex(3, value, sizeof(value)), EFI_SUCCESS);
  EXPECT_EQ(Stored(3), Data({5, 6}));
  size_t size = 0;
  PoolPtr<uint8_t> read(static_cast<uint8_t*>(protocol.VarReadByIndex(3, &size)));
  ASSERT_TRUE(read);
  EXPECT_EQ(Data(Bytes(read.get(), size)), Data({5, 6}));

  EXPECT_EQ(protocol.VarWriteByIndex(kVariableCount, value, sizeof(value)), EFI_INVALID_PARAMETER);
  EXPECT_EQ(protocol.VarWriteByIndex(3, nullptr, 0), EFI_INVALID_PARAMETER);
  EXPECT_EQ(protocol.VarReadByIndex(kVariableCount, &size), nullptr);
  EXPECT_EQ(protocol.VarReadByIndex(4, &size), nullptr) << "nothing stored";
  EXPECT_EQ(size, 0u);
}

TEST_F(SetupServicesTest, ShowsAMessageBoxByStringIds) {
  services_.SetupServicesInstall(image_);
  SetupServicesProtocol& protocol = *Installed();
  const SetupMsgBoxRecord record{.titleId = kTitleId, .hiiHandle = package_, .messageId = kMessageId};
  EXPECT_EQ(protocol.SvcMsgBoxByStringId(&record, 1), kSetupMsgBoxFailed) << "no post manager";

  PostManagerProtocol post{};
  post.PostMsgBox = MsgBox;
  Handle handle = nullptr;
  ASSERT_EQ(firmware.protocols().Install(&handle, &PostManagerProtocol::kGuid, InterfaceType::Native, &post),
            EFI_SUCCESS);
  EXPECT_EQ(protocol.SvcMsgBoxByStringId(&record, 1), 2);
  ASSERT_EQ(gBoxes.size(), 1u);
  EXPECT_EQ(gBoxes[0].title, u"Title");
  EXPECT_EQ(gBoxes[0].message, u"Message");
  EXPECT_EQ(gBoxes[0].type, 1);

  const SetupMsgBoxRecord missing{.titleId = kTitleId, .hiiHandle = package_, .messageId = 40};
  EXPECT_EQ(protocol.SvcMsgBoxByStringId(&missing, 1), kSetupMsgBoxFailed);
  gBoxStatus = EFI_DEVICE_ERROR;
  EXPECT_EQ(protocol.SvcMsgBoxByStringId(&record, 1), kSetupMsgBoxFailed);
  EXPECT_EQ(protocol.SvcMsgBoxByStringId(nullptr, 1), kSetupMsgBoxFailed);
}

TEST_F(SetupServicesTest, TheProfilePageNeedsAUsbDrive) {
  services_.SetupServicesInstall(image_);
  SetupServicesProtocol& protocol = *Installed();
  int callback = 0;
  dialogs_.scanStatus = EFI_UNSUPPORTED;
  EXPECT_EQ(protocol.SvcLaunchUserProfile(&callback), EFI_LOAD_ERROR);
  dialogs_.scanStatus = EFI_SUCCESS;
  EXPECT_EQ(protocol.SvcLaunchUserProfile(&callback), EFI_LOAD_ERROR) << "a scan that found no drive";
  EXPECT_EQ(dialogs_.listFrees, 2u);
  ASSERT_EQ(dialogs_.messages.size(), 2u);
  EXPECT_EQ(dialogs_.messages[0].type, 1);
  EXPECT_TRUE(dialogs_.pageRuns.empty());

  dialogs_.drives = 1;
  EXPECT_EQ(protocol.SvcLaunchUserProfile(&callback), EFI_SUCCESS);
  EXPECT_EQ(dialogs_.pageRuns, std::vector<void*>{&callback});
  EXPECT_EQ(dialogs_.messages.size(), 2u);
}

TEST_F(SetupServicesTest, PassesTheRestToTheDialogsAndTheDefaults) {
  services_.SetupServicesInstall(image_);
  SetupServicesProtocol& protocol = *Installed();
  dialogs_.inputFlags = 2;
  EXPECT_EQ(protocol.SvcGetInputFlags(), 2u);

  char16_t text[8] = {};
  ASSERT_EQ(protocol.SvcShowDialogPage(package_, kTitleId, kMessageId, text, sizeof(text)), EFI_SUCCESS);
  EXPECT_EQ(StringView(text), u"typed");
  ASSERT_EQ(dialogs_.inputBoxes.size(), 1u);
  EXPECT_EQ(dialogs_.inputBoxes[0].title, kTitleId);
  EXPECT_EQ(dialogs_.inputBoxes[0].size, sizeof(text));

  protocol.SvcLoadDefaults();
  EXPECT_EQ(defaults_.loads, 1);
}

}  // namespace
}  // namespace variables_test
