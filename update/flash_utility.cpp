#include "update/flash_utility.h"

#include <algorithm>
#include <cstring>

#include "gui/tree/setup_tree.h"
#include "gui/tree/widget_needs.h"
#include "protocols/console_control.h"
#include "protocols/post_platform.h"
#include "protocols/setup_variables.h"
#include "resources/setup_strings.h"
#include "uefi/debug.h"
#include "uefi/format.h"
#include "uefi/handles.h"
#include "uefi/hardware.h"
#include "uefi/hob.h"
#include "uefi/simple_text_input.h"
#include "uefi/text.h"
#include "update/flash_page.h"

namespace {

using namespace flash_page;

// The request that the Internet path leaves for the next start: enter the utility at once.
constexpr Variable kEnterBriskUpdate{u"EnterBriskUpdate", "96569704-FCF8-4D11-9972-95C0E1FF65B7"_guid};
constexpr uint32_t kEnterBriskUpdateAttributes = kVariableNvBoot;

// The board's item switch that removes the page's second decoration.
constexpr size_t kBoardItemHideDecoration = 9;
// The platform's Setup variable: the Bitlocker notice shows when the stored byte 13 is 1 and the cached byte 18 is 0.
constexpr size_t kSetupBitlockerStored = 13;
constexpr size_t kSetupBitlockerCached = 18;

constexpr char16_t kFirstDrivePath[] = u"fs0:\\";
// The current path holds at most this many characters; a deeper folder is not entered.
constexpr size_t kPathLimit = 349;
constexpr char16_t kParentDirectory[] = u"..";
constexpr char16_t kCapsuleFilter[] = u".cap";
constexpr char16_t kCapsuleFilterUpper[] = u".CAP";
constexpr uint64_t kListKeyNotUsed = 0xFFFFFFFE;
// The confirmation's text, and the driver's failure text, are cut to these lengths.
constexpr size_t kConfirmTextLimit = 100;
constexpr size_t kMessageLimit = 256;

constexpr Duration kAfterFlashPause = Milliseconds(500);
constexpr Duration kResetDelay = Seconds(5);
constexpr uint16_t kPostCodePort = 0x80;
constexpr uint8_t kPostCodeResetFailed = 0x55;

FlashUtility* gUtility = nullptr;

void DriveListEvent(GuiItem&, uint64_t code) {
  if (gUtility) gUtility->FlashSelectDrive(code);
}
void FileListEvent(GuiItem&, uint64_t code) {
  if (gUtility) gUtility->FlashFileSelected(code);
}
void EscapeKeyEvent(GuiItem&, uint64_t) {
  if (gUtility) gUtility->FlashUtilityEscKey();
}
void ExitButtonEvent(GuiItem&, uint64_t) {
  if (gUtility) gUtility->FlashUtilityExit();
}
void InternetButtonEvent(GuiItem&, uint64_t) {
  if (gUtility) gUtility->FlashInternetPageButton();
}
void StorageMethodEvent(GuiItem&, uint64_t) {
  if (gUtility) gUtility->FlashStorageButton();
}
void InternetMethodEvent(GuiItem&, uint64_t) {
  if (gUtility) gUtility->FlashInternetButton();
}
void NextEvent(GuiItem&, uint64_t) {
  if (gUtility) gUtility->FlashButtonEnterKey();
}
void EFIAPI ProgressEvent() {
  if (gUtility) gUtility->FlashProgressCallback();
}
// Verify reports nothing along the way.
void EFIAPI NoProgress() {}

constexpr Handlers kHandlers{.driveList = DriveListEvent,
                             .fileList = FileListEvent,
                             .escapeKey = EscapeKeyEvent,
                             .exitButton = ExitButtonEvent,
                             .internetButton = InternetButtonEvent,
                             .storageMethod = StorageMethodEvent,
                             .internetMethod = InternetMethodEvent,
                             .next = NextEvent};

FlashUpdateProtocol* InstalledDriver() { return LocateProtocol<FlashUpdateProtocol>(); }

std::string TextAt(const char* text) { return text ? std::string(text) : std::string(); }

bool BootModeIs(uint32_t mode) { return HobBootMode() == mode; }

String Row(const UsbDirEntry& entry) {
  const Time& t = entry.modified;
  const String date = StrFormat(StringView(u"%02d/%02d/%d %02d:%02d"), t.month, t.day, t.year, t.hour, t.minute);
  if (entry.directory) return StrFormat(StringView(u"%s          %s        %s"), date, u"<DIR>", entry.name);
  return StrFormat(StringView(u"%s     %10d        %s"), date, static_cast<uint32_t>(entry.size), entry.name);
}

}  // namespace

std::optional<FlashImageInfo> FlashInstalledInfo() {
  const FlashUpdateProtocol* driver = InstalledDriver();
  if (!driver || !driver->info) return std::nullopt;
  const FlashUpdateInfo& info = *driver->info;
  return FlashImageInfo{.model = TextAt(info.model),
                        .versionMajor = TextAt(info.versionMajor),
                        .versionMinor = TextAt(info.versionMinor),
                        .date = TextAt(info.date)};
}

void FlashResetMachine() {
  gRuntime->ResetSystem(ResetType::Cold, EFI_SUCCESS, 0, nullptr);
  for (;;) PortOut8(kPostCodePort, kPostCodeResetFailed);
}

FlashUtility::FlashUtility(FlashUtilityNeeds& needs) : needs_(needs) {
  gUtility = this;
  drives_.onValue = DriveListEvent;
  files_.onValue = FileListEvent;
}

FlashUtility::~FlashUtility() {
  if (gUtility == this) gUtility = nullptr;
}

Status FlashUtility::FlashUtilityEnter() {
  UsbFiles& usb = needs_.Usb();
  storagePresent_ = Succeeded(usb.UsbFsListScan()) && usb.List().FsCount() > 0;
  if (!storagePresent_) usb.UsbFsListFree();

  std::array<uint8_t, kBoardItemControlSize> items{};
  if (const auto read = kBoardItemControl.ReadAs<decltype(items)>()) items = *read;
  hideDecoration_ = items[kBoardItemHideDecoration] != 0;
  internetEnabled_ = items[kBoardItemInternet] != 0;

  path_ = kFirstDrivePath;
  needs_.SetOwnString(Str::FlashFilePathLine,
                      StrFormat(StringView(u"%s%s"), needs_.OwnString(Str::FlashFilePathLabel), path_));

  if (const Status built = FlashBuildPage(); Failed(built)) return built;
  FlashShowCurrentBiosInfo();
  if (storagePresent_) FlashListDirectory();

  savedPage_ = needs_.WorkPage();
  savedItem_ = needs_.WorkItem();
  needs_.Tree().ShowPage(page_.Root(), nullptr);
  FlashProgressBarMode(false);
  needs_.SetWorkPage(page_.Root(), nullptr);
  DebugPrint("Flash: the update page is up, %u file systems", static_cast<uint32_t>(usb.List().FsCount()));

  FlashOnCapsuleBoot();

  if (internetEnabled_ && !BootModeIs(kBootOnFlashUpdate) && !BootModeIs(kBootInRecoveryMode) &&
      Succeeded(FlashBuildMethodPopup())) {
    needs_.Tree().ShowPage(method_.Root(), nullptr);
    DebugPrint("Flash: the method popup is up");
  }

  // The request is consumed by the entry itself, so that the Internet path's reset leads here once.
  (void)kEnterBriskUpdate.ReadAs<uint8_t>();
  const uint8_t cleared = 0;
  return kEnterBriskUpdate.WriteAs(kEnterBriskUpdateAttributes, cleared);
}

Status FlashUtility::FlashBuildPage() {
  page_.TreePageFree(needs_.Tree());
  const std::vector<PageItemRecord> records = UpdatePageRecords(kHandlers, internetEnabled_, !hideDecoration_);
  const std::vector<StyleEntry> styles = UpdatePageStyles();
  page_ = TRY(
      PageBuild({.records = records, .kinds = UpdatePageKinds(), .styles = styles, .texts = PageTextRule::EveryText},
                needs_.Scale()));
  for (const PageItemRecord& record : records) {
    if (OwnItemData* data = page_.DataOf(record.id); data && record.handler) data->onEvent = record.handler;
  }
  // Without a file system the lists make no node, and their holders stay empty.
  for (const auto [object, list] : {std::pair{DriveList, &drives_}, std::pair{FileList, &files_}}) {
    SetupTreeNode* node = page_.Find(object);
    if (!node) continue;
    if (storagePresent_) {
      node->item->data = list;
    } else {
      node->widgetType = WidgetTypeId::None;
    }
  }
  return EFI_SUCCESS;
}

Status FlashUtility::FlashBuildMethodPopup() {
  method_.TreePageFree(needs_.Tree());
  const std::vector<PageItemRecord> records = MethodPopupRecords(kHandlers, internetEnabled_);
  const std::vector<StyleEntry> styles = MethodPopupStyles();
  method_ = TRY(
      PageBuild({.records = records, .kinds = MethodPopupKinds(), .styles = styles, .texts = PageTextRule::EveryText},
                needs_.Scale()));
  for (const PageItemRecord& record : records) {
    if (OwnItemData* data = method_.DataOf(record.id); data && record.handler) data->onEvent = record.handler;
  }
  return EFI_SUCCESS;
}

void FlashUtility::FlashShowCurrentBiosInfo() {
  // The running firmware is the one in the flash chip, as the resident driver reads it: a build setting would still
  // name the old version after an update.
  const std::optional<FlashImageInfo> running = FlashInstalledInfo();
  if (!running) return;
  DebugPrint("Flash: running %a %a%a of %a", running->model.c_str(), running->versionMajor.c_str(),
             running->versionMinor.c_str(), running->date.c_str());
  needs_.SetOwnString(Str::FlashCurrentModel,
                      StrFormat(StringView(u"%s %a"), needs_.OwnString(Str::FlashModelLabel), running->model));
  needs_.SetOwnString(Str::FlashCurrentVersion,
                      StrFormat(StringView(u"%s %a%a"), needs_.OwnString(Str::FlashVersionLabel), running->versionMajor,
                                running->versionMinor));
  needs_.SetOwnString(Str::FlashCurrentDate,
                      StrFormat(StringView(u"%s%a"), needs_.OwnString(Str::FlashDateLabel), running->date));
}

void FlashUtility::FlashListDirectory() {
  std::optional<UsbDirListing> listing = needs_.Usb().UsbDirList(path_, kCapsuleFilter, kCapsuleFilterUpper);
  if (!listing) return;
  listing_ = *std::move(listing);
  const auto folders = std::ranges::count_if(listing_, [](const UsbDirEntry& entry) { return entry.directory; });
  DebugPrint("Flash: %s lists %u files and %u folders", path_, static_cast<uint32_t>(listing_.size() - folders),
             static_cast<uint32_t>(folders));
  fileRows_.clear();
  for (const UsbDirEntry& entry : listing_) fileRows_.push_back(Row(entry));
  files_.options.clear();
  for (const String& row : fileRows_) files_.options.push_back(row.c_str());
  files_.current = 0;
  if (SetupTreeNode* root = page_.Root()) root->RaiseTo(NodeUpdateLevel::Rebuild);
  SetupTreeNode* list = page_.Find(FileList);
  if (!list || !list->Widget()) return;
  FlashSetStringAndRefresh(Str::FlashFilePathLine,
                           StrFormat(StringView(u"%s%s"), needs_.OwnString(Str::FlashFilePathLabel), path_), PathLine);
  needs_.Tree().UpdateContent(*list);
  ShowPage(FileList);
  FlashProgressBarMode(false);
}

void FlashUtility::FlashSelectDrive(uint64_t code) {
  if (code == OwnListData::kListRefresh) {
    drives_.options.clear();
    for (const String& label : needs_.Usb().List().labels) drives_.options.push_back(label.c_str());
    drives_.current = 0;
    return;
  }
  if (code == kListKeyNotUsed) return FlashUtilityExit();
  path_ = StrFormat(StringView(u"fs%d:\\"), static_cast<uint32_t>(code));
  FlashListDirectory();
}

Status FlashUtility::FlashFileSelected(uint64_t code) {
  UsbFiles& usb = needs_.Usb();
  if (usb.List().FsCount() == 0) (void)usb.UsbFsListScan();
  if (code == OwnListData::kListRefresh) return EFI_SUCCESS;
  if (code == kListKeyNotUsed) {
    FlashUtilityExit();
    return EFI_SUCCESS;
  }
  std::optional<UsbDirListing> listing = usb.UsbDirList(path_, kCapsuleFilter, kCapsuleFilterUpper);
  // The list's row is its index; it is never cut to a byte, so that a folder of more than 256 entries opens the
  // entry that was chosen.
  const uint64_t row = code;
  if (!listing || row >= listing->size()) return EFI_SUCCESS;
  const UsbDirEntry& entry = (*listing)[row];

  if (entry.directory && entry.name == kParentDirectory) {
    const size_t cut = path_.size() >= 2 ? path_.rfind(u'\\', path_.size() - 2) : String::npos;
    if (cut != String::npos) path_.resize(cut + 1);
    FlashListDirectory();
    return EFI_SUCCESS;
  }
  if (entry.directory) {
    if (path_.size() + entry.name.size() + 1 <= kPathLimit) {
      path_ += entry.name;
      path_ += u'\\';
    }
    FlashListDirectory();
    return EFI_SUCCESS;
  }

  const String fileName = path_ + entry.name;
  Result<PoolBuffer> read = kPlatformSetupVariable.Read();
  const std::optional<PoolBuffer> stored = read ? std::optional<PoolBuffer>(*std::move(read)) : std::nullopt;
  const uint8_t storedBitlocker =
      stored && stored->size() > kSetupBitlockerStored ? (*stored)[kSetupBitlockerStored] : 0;
  // Without the setup services (a flash-update or recovery boot) the stored value stands for the cached one.
  const uint8_t cachedSuspend =
      needs_.CachedSetupByte(kSetupBitlockerCached)
          .value_or(stored && stored->size() > kSetupBitlockerCached ? (*stored)[kSetupBitlockerCached] : 0);
  if (cachedSuspend == 0 && storedBitlocker == 1 &&
      !needs_.MessageBox(needs_.OwnString(Str::BitlockerNoticeTitle), needs_.OwnString(Str::BitlockerNotice), true)) {
    ShowPage();
    return EFI_SUCCESS;
  }
  DebugPrint("Flash: read this file? %s", fileName);
  if (!needs_.MessageBox(needs_.OwnString(Str::FlashBoxTitle), needs_.OwnString(Str::FlashReadFileQuestion), true)) {
    ShowPage();
    return EFI_SUCCESS;
  }
  const UsbFile file = usb.UsbFileOpen(fileName, kUsbOpenRead);
  if (!file) return EFI_LOAD_ERROR;
  const Result<PoolBuffer> contents = UsbFileReadAll(*file);
  if (!contents || contents->empty()) {
    ShowFailure(needs_.OwnString(Str::FlashBoxTitle), needs_.OwnString(Str::FlashReadingFailed));
    return EFI_LOAD_ERROR;
  }
  (void)FlashCheckAndWrite(Bytes(contents->data(), contents->size()));
  ShowPage();
  return EFI_SUCCESS;
}

Status FlashUtility::FlashCheckAndWrite(Bytes image, StringView headline) {
  const String boxTitle = needs_.OwnString(Str::FlashBoxTitle);
  if (const Status loaded = needs_.FlashLoadCapsuleDriver(image); Failed(loaded)) {
    DebugPrint("Flash: the image's driver does not run: %r", loaded);
    ShowFailure(boxTitle, needs_.OwnString(Str::FlashNotUefiBios));
    return loaded;
  }
  if (const Status verified = FlashVerifyImage(image); Failed(verified)) {
    needs_.FlashRestoreResidentDriver();
    ShowFailure(boxTitle, needs_.OwnString(Str::FlashNotProperBios));
    return verified;
  }
  const FlashImageInfo info = *FlashInstalledInfo();
  DebugPrint("Flash: the image is %a %a%a of %a", info.model.c_str(), info.versionMajor.c_str(),
             info.versionMinor.c_str(), info.date.c_str());
  FlashShowNewBiosInfo(info);
  String question =
      StrFormat(StringView(u"%s\n  Model: %a\n  Ver. %a%a\n  Date: %a"), needs_.OwnString(Str::FlashBiosInformation),
                info.model, info.versionMajor, info.versionMinor, info.date);
  if (!headline.empty()) question = String(headline) + u"\n" + question;
  if (question.size() > kConfirmTextLimit) question.resize(kConfirmTextLimit);
  if (!needs_.MessageBox(needs_.OwnString(Str::FlashUpdateConfirm), question, true)) {
    needs_.FlashRestoreResidentDriver();
    return EFI_ABORTED;
  }
  ShowPage();
  needs_.ModalPass();
  FlashSetStringAndRefresh(Str::FlashFilePathLine,
                           StrFormat(StringView(u"%s%s%a-ORBA-%a%a.CAP"), needs_.OwnString(Str::FlashFilePathLabel),
                                     path_, info.model, info.versionMajor, info.versionMinor),
                           PathLine);
  String message;
  if (const Status written = FlashWriteImage(image, message); Failed(written)) {
    DebugPrint("Flash: writing failed: %r", written);
    UnlockInput();
    needs_.FlashRestoreResidentDriver();
    FlashProgressBarMode(false);
    const String title = needs_.OwnString(Str::FlashUpdateFailedTitle);
    DebugPrint("Flash: told \"%s\": \"%s\"", title.c_str(), message.c_str());
    needs_.MessageBox(title, message, false);
    needs_.ModalPass();
    return written;
  }
  FlashResetSequence();
  return EFI_SUCCESS;
}

Status FlashUtility::FlashVerifyImage(Bytes image) {
  FlashUpdateProtocol* driver = InstalledDriver();
  if (!driver || !driver->info || !driver->Verify) return EFI_NOT_FOUND;
  if (driver->info->control) *driver->info->control = kFlashControlWord;
  return driver->Verify(image.data(), NoProgress, kFlashCallFlags) == kFlashResultOk ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

Status FlashUtility::FlashWriteImage(Bytes image, String& message) {
  FlashUpdateProtocol* driver = InstalledDriver();
  if (!driver || !driver->info || !driver->Flash) {
    message = needs_.OwnString(Str::FlashUpdatingFailed);
    return EFI_NOT_FOUND;
  }
  LockInput();
  if (SimpleTextInputProtocol* input = gSystem->conIn) input->Reset(input, false);
  FlashShowProgressPage();
  const FlashUpdateInfo& info = *driver->info;
  progressCounter_ = info.progress;
  progressStart_ = progressCounter_ ? *progressCounter_ : 0;
  if (info.control) *info.control = kFlashControlWord;
  if (driver->Flash(image.data(), ProgressEvent, kFlashCallFlags) != kFlashResultOk) {
    message = StrFormat(StringView(u"%a"), TextAt(info.failure));
    if (message.size() > kMessageLimit) message.resize(kMessageLimit);
    return EFI_UNSUPPORTED;
  }
  Stall(kAfterFlashPause);
  return EFI_SUCCESS;
}

void FlashUtility::FlashShowProgressPage() {
  FlashSetStringAndRefresh(Str::FlashProgressLine, needs_.OwnString(Str::FlashProcessing), ProgressLine);
  if (SetupTreeNode* help = page_.Find(HelpPanel)) needs_.Tree().DetachWidget(*help);
  FlashProgressBarMode(true);
  needs_.ModalPass();
}

void FlashUtility::FlashProgressCallback() {
  if (!progressCounter_) return;
  const uint32_t done = progressStart_ - *progressCounter_;
  if (done > progressStart_) return;
  SetupTreeNode* bar = page_.Find(ProgressBar);
  if (bar && bar->Widget()) {
    constexpr uint64_t kPercent = 100;
    // Counted in 64 bits: a counter of bytes makes done x 100 pass 32 bits from 43 MB on.
    const auto percent = static_cast<uint32_t>(progressStart_ == 0 ? done : uint64_t{done} * kPercent / progressStart_);
    uint8_t bytes[sizeof percent];
    std::memcpy(bytes, &percent, sizeof percent);
    bar->Widget()->SetValueText(bytes);
  }
  needs_.ModalPass();
}

void FlashUtility::FlashProgressBarMode(bool shown) {
  for (const uint32_t object : {ProgressBar, ProgressLine}) {
    SetupTreeNode* node = page_.Find(object);
    CView* view = node ? node->View() : nullptr;
    if (!view) continue;
    view->SetVisible(shown);
    if (shown) {
      view->BringToFront();
    } else {
      view->SendToBack();
    }
  }
}

void FlashUtility::FlashShowNewBiosInfo(const FlashImageInfo& info) {
  FlashSetStringAndRefresh(
      Str::FlashNewModel, StrFormat(StringView(u"%s%a"), needs_.OwnString(Str::FlashModelLabel), info.model), NewModel);
  FlashSetStringAndRefresh(
      Str::FlashNewVersion,
      StrFormat(StringView(u"%s%a%a"), needs_.OwnString(Str::FlashVersionLabel), info.versionMajor, info.versionMinor),
      NewVersion);
  FlashSetStringAndRefresh(Str::FlashNewDate,
                           StrFormat(StringView(u"%s%a"), needs_.OwnString(Str::FlashDateLabel), info.date), NewDate);
}

void FlashUtility::FlashResetSequence() {
  DebugPrint("Flash: written; the machine resets");
  if (Result<Event> timer = Event::Timer(Tpl::Notify, [this] { needs_.ResetCold(); })) {
    resetTimer_ = *std::move(timer);
    (void)resetTimer_.StartOnce(kResetDelay);
  }
  LockInput();
  if (SimpleTextInputProtocol* input = gSystem->conIn) input->Reset(input, true);
  needs_.MessageBox(needs_.OwnString(Str::FlashEmptyTitle), needs_.OwnString(Str::FlashUpdateDone), false);
  needs_.ResetCold();
}

void FlashUtility::FlashOnCapsuleBoot() {
  if (!BootModeIs(kBootOnFlashUpdate)) return;
  const auto fail = [&](const char* step, Status status) {
    DebugPrint("Flash: the capsule in memory was not flashed: %a: %r", step, status);
    needs_.MessageBox(needs_.OwnString(Str::FlashEmptyTitle), needs_.OwnString(Str::FlashUpdateFailed), false);
  };
  const std::optional<Bytes> capsule = FlashFindCapsuleInHob();
  if (!capsule || capsule->empty()) return fail("no capsule", EFI_NOT_FOUND);
  DebugPrint("Flash: a capsule of %u bytes in memory", static_cast<uint32_t>(capsule->size()));
  if (const Status loaded = needs_.FlashLoadCapsuleDriver(*capsule); Failed(loaded)) return fail("driver", loaded);
  if (const Status verified = FlashVerifyImage(*capsule); Failed(verified)) {
    needs_.FlashRestoreResidentDriver();
    return fail("verify", verified);
  }
  String message;
  if (const Status written = FlashWriteImage(*capsule, message); Failed(written)) {
    UnlockInput();
    needs_.FlashRestoreResidentDriver();
    FlashProgressBarMode(false);
    return fail("write", written);
  }
  FlashResetSequence();
}

void FlashUtility::FlashUtilityExit() {
  if (!needs_.MessageBox(needs_.OwnString(Str::FlashBoxTitle), needs_.OwnString(Str::FlashLeaveQuestion), true)) {
    needs_.Tree().ShowPage(needs_.WorkPage(), needs_.WorkItem());
    return;
  }
  needs_.InetUpdateLeave();
  needs_.SetWorkPage(savedPage_, savedItem_);
  if (savedPage_) needs_.Tree().ShowPage(savedPage_, savedItem_);
  if (BootModeIs(kBootInRecoveryMode)) needs_.ResetCold();
  methodChoice_ = 0;
}

void FlashUtility::FlashUtilityEscKey() {
  if (needs_.LastKeyWasEscape()) FlashUtilityExit();
}

void FlashUtility::FlashStorageButton() {
  constexpr uint64_t kStorage = 1;
  if (methodChoice_ != kStorage) {
    methodChoice_ = kStorage;
    DebugPrint("Flash: the storage method is selected");
    return;
  }
  methodChoice_ = 0;
  ShowPage(storagePresent_ ? DriveList : 0);
}

void FlashUtility::FlashInternetButton() {
  constexpr uint64_t kInternet = 2;
  if (methodChoice_ != kInternet) {
    methodChoice_ = kInternet;
    DebugPrint("Flash: the Internet method is selected");
    return;
  }
  if (!needs_.InetUpdateEnableNetworkStack()) return;
  methodChoice_ = 0;
  needs_.InetUpdateSelectServer();
}

void FlashUtility::FlashButtonEnterKey() {
  if (methodChoice_ == 1) return FlashStorageButton();
  if (methodChoice_ == 2) return FlashInternetButton();
}

void FlashUtility::FlashSetStringAndRefresh(StringId id, StringView text, uint32_t object) {
  needs_.SetOwnString(id, text);
  Redraw(object);
}

void FlashUtility::Redraw(uint32_t object) {
  SetupTreeNode* node = page_.Find(object);
  if (!node) return;
  needs_.Tree().MarkChanged(*node);
  node->RaiseTo(NodeUpdateLevel::Rebuild);
  if (node->Widget()) needs_.Tree().ApplyUpdates(*node);
}

void FlashUtility::ShowPage(uint32_t focusObject) {
  SetupTreeNode* focus = focusObject ? page_.Find(focusObject) : nullptr;
  needs_.Tree().ShowPage(page_.Root(), focus ? focus->item.get() : nullptr);
}

void FlashUtility::LockInput() {
  if (auto* console = LocateProtocol<ConsoleControlProtocol>()) {
    (void)console->LockStdIn(console, kFlashConsoleLockPassword);
  }
}

// A failed flash must not leave the keyboard dead: the user has to answer the failure box and may try again.
void FlashUtility::UnlockInput() {
  if (auto* console = LocateProtocol<ConsoleControlProtocol>()) (void)console->LockStdIn(console, nullptr);
}

void FlashUtility::ShowFailure(StringView title, StringView message) {
  // The log carries what the user was told, for whoever reads a report of a failed update.
  DebugPrint("Flash: told \"%s\": \"%s\"", String(title).c_str(), String(message).c_str());
  needs_.MessageBox(title, message, false);
  ShowPage();
}
