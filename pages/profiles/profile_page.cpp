/*
 * Shows the board's data, a list of USB drives and a list of the chosen folder, and turns picks
 * and keys there into loads and saves. Free functions in the page's tables and lists pass each
 * event through gPage to the ProfilePage object, whose folder_ and listing_ say what a picked row
 * means. ProfilePageRun keeps the opener's callback for the length of the modal loop, and Load and
 * ProfileSave hand profile bytes through it. Both kinds of save end in ProfileFileReplace, which
 * writes a ".NEW" file, deletes the older file and renames the new one, in that order.
 * ProfilePendingFinish completes a save that stopped before the rename, either at the next save to
 * that path or when a folder listing shows the leftover.
 */
#include "pages/profiles/profile_page.h"

#include <algorithm>
#include <cstring>

#include "gui/tree/setup_tree.h"
#include "resources/setup_strings.h"
#include "uefi/debug.h"
#include "uefi/format.h"
#include "uefi/text.h"
#include "widgets/dialogs/dialog_look.h"

namespace {

using dialog_look::Box;
using dialog_look::ButtonRecord;
using dialog_look::DialogStyles;
using dialog_look::TextRecord;
namespace attr = dialog_look::attr;

// Each object here has a row in kProfileTable, one in kProfileKinds and a style in ProfileStyles,
// all joined by this number, so an object that is added or removed has to change in all three.
enum PageObject : uint32_t {
  Root = 700416,
  Background = 700417,
  Title = 700420,
  Intro = 700418,
  FlashTitle = 700422,
  ModelLine = 700423,
  VersionLine = 700424,
  DateLine = 700425,
  PathLine = 700426,
  DriveTitle = 700427,
  FolderTitle = 700428,
  DriveArea = 700429,
  FolderArea = 700430,
  DriveList = 700431,
  FolderList = 700432,
  HelpArea = 700433,
  HelpTitle = 700435,
  HelpText = 700436,
  ExitArea = 700437,
  Exit = 700438,
};
// A style's number is its object's number plus this offset: Root, 700416, has style 708608. The
// offset is far larger than the span of the object numbers, so the two ranges don't meet.
constexpr uint32_t kStyleOffset = 0x2000;
constexpr uint32_t Styled(uint32_t id) { return id + kStyleOffset; }

constexpr NodeDataType kPageData{202};
// The root takes the page's keys itself.
constexpr ItemSubKind kKeyRoot{0x41007};
constexpr ItemSubKind kFileList{0x10029};
constexpr ItemSubKind kButton{0x10015};
constexpr ValueFormatKind kOptionText{106};
// What a list reports for a key that it did not use.
constexpr uint64_t kListKeyNotUsed = 0xFFFFFFFE;

// The board's model and the firmware's version and date that the header shows.
constexpr char16_t kModelName[] = u"Kestrelon";
constexpr char16_t kVersionMajor[] = u"02";
constexpr char16_t kVersionMinor[] = u"19";
constexpr char16_t kFirmwareDate[] = u"06/10/2020";

// Serves twice: as the ending that ProfileSave adds to a typed name, and together with the
// lower-case spelling below as the filter of the folder listing.
constexpr StringView kProfileExtension = u".CMO";
constexpr StringView kProfileFilterLower = u".cmo";
constexpr StringView kSettingsSuffix = u"_setting.txt";
// The new bytes go into a file of this name beside the old one, until they are all written.
constexpr StringView kPendingSuffix = u".NEW";
constexpr StringView kParentDirectory = u"..";
constexpr char16_t kSeparator = u'\\';
// The name that the user types: up to this many characters.
constexpr size_t kNameLimit = 20;
// A saved message of this many characters or more is cut to one less, so at most 99 are shown.
constexpr size_t kSavedMessageLimit = 100;
constexpr char16_t kByteOrderMark = 0xFEFF;
constexpr int kCenturyStart = 2000;

// The callbacks below are plain functions and get no page object, so they find it here. The page
// constructed last takes the events; while this is null they are dropped.
ProfilePage* gPage = nullptr;

void DrivePicked(GuiItem&, uint64_t code) {
  if (gPage) gPage->ProfileDriveSelected(code);
}
void FilePicked(GuiItem&, uint64_t code) {
  if (gPage) gPage->ProfileFileSelected(code);
}
void KeyHeard(GuiItem&, uint64_t) {
  if (gPage) gPage->ProfileKeyHandler();
}
void ExitPressed(GuiItem&, uint64_t) {
  if (gPage) gPage->ProfileConfirmExit();
}

constexpr PageItemRecord Area(uint32_t id) {
  return {.id = id, .parent = Root, .widget = WidgetTypeId::PageContainer, .style = NodeStyleId{Styled(id)}};
}
constexpr PageItemRecord Line(uint32_t id, uint32_t parent, StringId text) {
  // The text's style comes from its own number, so a row in the table names only the object, its
  // parent and its string.
  return TextRecord(id, parent, Styled(id), text);
}
constexpr PageItemRecord ListRecord(uint32_t id, uint32_t parent) {
  return {.id = id,
          .parent = parent,
          .widget = WidgetTypeId::OptionList,
          .format = kOptionText,
          .style = NodeStyleId{Styled(id)}};
}

// A container stands before the objects that name it as parent. Root carries its handler here,
// while the two lists have none: their picks arrive through the onValue functions that the
// constructor sets.
constexpr PageItemRecord kProfileTable[] = {
    {.id = Root, .widget = WidgetTypeId::PageContainer, .style = NodeStyleId{Styled(Root)}, .handler = KeyHeard},
    dialog_look::PictureRecord(Background, Root, Styled(Background)),
    Line(Title, Root, Str::ProfileTitle),
    Line(Intro, Root, Str::ProfileIntro),
    Line(FlashTitle, Root, Str::ProfileFlash),
    Line(ModelLine, Root, Str::ProfileModelLine),
    Line(VersionLine, Root, Str::ProfileVersionLine),
    Line(DateLine, Root, Str::ProfileDateLine),
    Line(PathLine, Root, Str::ProfileFilePathLine),
    Line(DriveTitle, Root, Str::ProfileDrive),
    Line(FolderTitle, Root, Str::ProfileFolder),
    Area(DriveArea),
    Area(FolderArea),
    ListRecord(DriveList, DriveArea),
    ListRecord(FolderList, FolderArea),
    Area(HelpArea),
    Line(HelpTitle, HelpArea, Str::ProfileHelp),
    Line(HelpText, HelpArea, Str::ProfileKeyHelp),
    Area(ExitArea),
    ButtonRecord(Exit, ExitArea, Styled(Exit), Str::ProfileExit, ExitPressed),
};

// `reports` is true for the four objects whose events the page acts on: the root, both lists and
// the exit button. The others keep the default.
constexpr PageObjectKind Kind(uint32_t id, ItemSubKind subKind = ItemSubKind::None, bool reports = false) {
  return {.id = id, .subKind = subKind, .dataType = kPageData, .reportEdits = reports};
}
constexpr PageObjectKind kProfileKinds[] = {
    Kind(Root, kKeyRoot, true),
    Kind(Background),
    Kind(Title, kOwnTextById),
    Kind(Intro, kOwnTextById),
    Kind(FlashTitle, kOwnTextById),
    Kind(ModelLine, kOwnTextById),
    Kind(VersionLine, kOwnTextById),
    Kind(DateLine, kOwnTextById),
    Kind(PathLine, kOwnTextById),
    Kind(DriveTitle, kOwnTextById),
    Kind(FolderTitle, kOwnTextById),
    Kind(DriveArea),
    Kind(FolderArea),
    Kind(DriveList, kFileList, true),
    Kind(FolderList, kFileList, true),
    Kind(HelpArea),
    Kind(HelpTitle, kOwnTextById),
    Kind(HelpText, kOwnTextById),
    Kind(ExitArea),
    Kind(Exit, kButton, true),
};

// The design's geometry: a header of the board's data, the drive and folder lists side by side, the keys' help.
std::vector<StyleEntry> ProfileStyles() {
  constexpr uint32_t kTitleFontSize = 24;
  constexpr uint32_t kBodyFontSize = 14;
  constexpr uint32_t kHeadingFontSize = 16;
  constexpr uint32_t kPageColor = 0xFF1A1B1D;
  constexpr uint32_t kPanelColor = 0xFF232527;
  constexpr uint32_t kLineWidth = 900;
  // `With` names no style, so it adds to the one placed just before it and must stay behind that
  // entry in the chain. A child's place counts from its area: the drive list at 10 with width 180
  // leaves 10 on either side of the 200 wide area.
  DialogStyles styles;
  styles.Place(Styled(Root), {0, 0, dialog_look::kScreenWidth, dialog_look::kScreenHeight})
      .Place(Styled(Background), {0, 0, dialog_look::kScreenWidth, dialog_look::kScreenHeight})
      .With(widget_attr::kBackColor, kPageColor)
      .Text(Styled(Title), {47, 19, 700}, kTitleFontSize)
      .With(widget_attr::kTextColor, dialog_look::kAccent)
      .Text(Styled(Intro), {47, 70, kLineWidth}, kBodyFontSize)
      .Text(Styled(FlashTitle), {47, 110, 400}, kHeadingFontSize)
      .With(widget_attr::kTextColor, dialog_look::kAccent)
      .Text(Styled(ModelLine), {69, 135, 280}, kBodyFontSize)
      .Text(Styled(VersionLine), {365, 135, 280}, kBodyFontSize)
      .Text(Styled(DateLine), {700, 135, 280}, kBodyFontSize)
      .Text(Styled(PathLine), {47, 175, kLineWidth}, kBodyFontSize)
      .Text(Styled(DriveTitle), {80, 206, 200}, kHeadingFontSize)
      .Text(Styled(FolderTitle), {315, 206, 300}, kHeadingFontSize)
      .Place(Styled(DriveArea), {80, 230, 200, 320})
      .With(widget_attr::kBackColor, kPanelColor)
      .Place(Styled(FolderArea), {315, 230, 670, 320})
      .With(widget_attr::kBackColor, kPanelColor)
      .List(Styled(DriveList), {10, 10, 180, 300}, kBodyFontSize)
      .With(widget_attr::kBackColor, kPanelColor)
      .With(attr::kFrameNormal, kPanelColor)
      .List(Styled(FolderList), {5, 10, 660, 300}, kBodyFontSize)
      .With(widget_attr::kBackColor, kPanelColor)
      .With(attr::kFrameNormal, kPanelColor)
      .Place(Styled(HelpArea), {40, 585, 940, 105})
      .With(widget_attr::kBackColor, kPanelColor)
      .Text(Styled(HelpTitle), {15, 8, 900}, kHeadingFontSize)
      .With(widget_attr::kTextColor, dialog_look::kAccent)
      .Text(Styled(HelpText), {15, 32, 910}, kBodyFontSize)
      .Place(Styled(ExitArea), {860, 30, 120, 35})
      .Button(Styled(Exit), {0, 0, 120, 35}, kBodyFontSize);
  return styles.Table();
}

// Refusing the backslash also keeps a typed name inside the folder shown, since AskPath simply
// joins the folder, the name and the suffix.
bool ForbiddenInName(char16_t c) {
  constexpr StringView kForbidden = u"\"*/:<>?\\|";
  constexpr char16_t kFirstPrintable = 0x20;
  constexpr char16_t kDelete = 0x7F;
  return c < kFirstPrintable || c == kDelete || kForbidden.find(c) != StringView::npos;
}

// The last path element: what follows the last separator.
StringView NameOf(StringView path) {
  const size_t separator = path.rfind(kSeparator);
  return separator == StringView::npos ? path : path.substr(separator + 1);
}

// An object whose information can't be read counts as no directory here.
bool IsDirectory(FileProtocol& file) {
  const Result<FileInfo> info = UsbFileInfo(file);
  return info && (info->attribute & kFileDirectory) != 0;
}

// Opens the path for writing only when what it names is no directory; an existing file is left as it is.
UsbFile OpenFileForWrite(const UsbFiles& usb, StringView path, Status& failure) {
  // Whatever the reason for a failed open, the status becomes EFI_WRITE_PROTECTED, which
  // ProfileSave and ProfileSaveSettingsText answer with a message of its own. `failure` is set
  // only when null is returned.
  UsbFile file = usb.UsbFileOpen(path, kUsbOpenCreate);
  if (!file) {
    failure = EFI_WRITE_PROTECTED;
    return nullptr;
  }
  if (IsDirectory(*file)) {
    failure = EFI_ACCESS_DENIED;
    return nullptr;
  }
  return file;
}

// Whether `name` ends in `suffix`, without regard to case, as FAT compares names.
bool EndsWithNoCase(StringView name, StringView suffix) {
  // Without this test the unsigned subtraction below would wrap for a name shorter than the
  // suffix, and substr would get a position past its end.
  if (name.size() < suffix.size()) return false;
  const StringView tail = name.substr(name.size() - suffix.size());
  return std::ranges::equal(tail, suffix, [](char16_t a, char16_t b) { return AsciiToUpper(a) == AsciiToUpper(b); });
}

}  // namespace

bool ProfileNameValid(StringView name) {
  // Testing for an empty name first is what allows back() to be called. The test of the last
  // character also refuses "..", while a dot inside a name, as in "a.b", passes.
  if (name.empty() || name.back() == u'.' || name.back() == u' ') return false;
  return std::ranges::none_of(name, ForbiddenInName);
}

Status ProfilePendingFinish(const UsbFiles& usb, StringView path) {
  // Anything that already has the name, file or directory, ends the work here, so a finished file
  // is never replaced by a leftover.
  if (UsbFile existing = usb.UsbFileOpen(path, kUsbOpenRead)) return EFI_SUCCESS;
  const String pendingPath = String(path) + String(kPendingSuffix);
  // This look is for reading only, because opening with kUsbOpenCreate could itself create the
  // file whose existence is in question. The handle closes with the if statement, before the file
  // is opened again for writing.
  if (UsbFile found = usb.UsbFileOpen(pendingPath, kUsbOpenRead); !found || IsDirectory(*found)) return EFI_SUCCESS;
  Status failure = EFI_SUCCESS;
  UsbFile pending = OpenFileForWrite(usb, pendingPath, failure);
  if (!pending) return failure;
  // The rename takes only the last path element, since the file stays in its folder.
  const Status renamed = UsbFileRename(*pending, NameOf(path));
  DebugPrint("Setup: completing the unfinished save %s: %r", pendingPath.c_str(), renamed);
  return renamed;
}

Status ProfileFileReplace(const UsbFiles& usb, StringView path, Bytes bytes) {
  Status failure = EFI_SUCCESS;
  // What the path names now: a directory stops everything, a file is replaced at the end.
  if (UsbFile existing = usb.UsbFileOpen(path, kUsbOpenRead); existing && IsDirectory(*existing))
    return EFI_ACCESS_DENIED;
  // An earlier save that lost its older file but could not rename its new one: that file is the only copy, so it
  // takes its name before anything of it may be overwritten.
  if (const Status finished = ProfilePendingFinish(usb, path); Failed(finished)) return finished;

  // The new file's name is the whole target name with the suffix added, so "A.CMO" is written as
  // "A.CMO.NEW". FinishPendingSaves relies on this when it cuts the suffix off to get the target
  // back.
  const String pendingPath = String(path) + String(kPendingSuffix);
  UsbFile pending = OpenFileForWrite(usb, pendingPath, failure);
  if (!pending) return failure;
  // A file of that name left by an earlier attempt starts again from nothing.
  if (const Result<FileInfo> info = UsbFileInfo(*pending); info && info->fileSize != 0) {
    // Writing over a longer leftover would keep its tail: 300 new bytes over 500 old ones would
    // leave 200 behind. Delete closes the handle whatever its outcome, so the owner has to release
    // it first, or it would be closed twice.
    FileProtocol* stale = pending.release();
    stale->Delete(stale);
    pending = OpenFileForWrite(usb, pendingPath, failure);
    if (!pending) return failure;
  }
  // A write that succeeded isn't enough to go on: the flush must succeed too before the older file
  // is touched. Either error ends up in `flushed`, so one branch handles both.
  const Result<size_t> written = UsbFileWrite(*pending, bytes);
  const Status flushed = written ? pending->Flush(pending.get()) : written.status();
  if (Failed(flushed)) {
    // Delete closes the file too.
    FileProtocol* cut = pending.release();
    cut->Delete(cut);
    return flushed;
  }
  // From the deletion until the rename, the bytes exist only under the pending name. If the save
  // stops in between, ProfilePendingFinish finds no file at `path` and renames the pending one.
  if (UsbFile old = usb.UsbFileOpen(path, kUsbOpenRead)) {
    // Opened for reading: reopen it to be allowed to delete it.
    old.reset();
    if (UsbFile writable = usb.UsbFileOpen(path, kUsbOpenCreate)) {
      FileProtocol* file = writable.release();
      if (Failed(file->Delete(file))) return EFI_ACCESS_DENIED;
    }
  }
  // The name has to be free by now, which is why the rename comes after the deletion. It works
  // through the handle that wrote the bytes, still open for writing.
  return UsbFileRename(*pending, NameOf(path));
}

std::vector<uint8_t> ProfileSettingsText(const Time& now, std::span<const String> lines) {
  String text(1, kByteOrderMark);
  // The year loses its century through the remainder: 2021 gives 21. The order is year, month,
  // day, unlike the month-first times in the file list.
  text += StrFormat(StringView(u"[%02d/%02d/%02d %02d:%02d:%02d]\r\n"), int{now.year} % kCenturyStart, now.month,
                    now.day, now.hour, now.minute, now.second);
  for (const String& line : lines) text += line + u"\r\n";
  // The size counts bytes, two for each UTF-16 unit, and no closing zero is written. With no
  // lines, the mark, the 19 characters of the stamp and CR LF make 22 units, or 44 bytes.
  std::vector<uint8_t> bytes(text.size() * sizeof(char16_t));
  std::memcpy(bytes.data(), text.data(), bytes.size());
  return bytes;
}

ProfilePage::ProfilePage(ProfilePageNeeds& needs) : needs_(needs) {
  gPage = this;
  drives_.onValue = DrivePicked;
  files_.onValue = FilePicked;
}

ProfilePage::~ProfilePage() {
  // Clears the pointer only if it is still this page's own, so a page constructed later keeps
  // getting its events.
  if (gPage == this) gPage = nullptr;
}

void ProfilePage::ProfilePageRun(ProfileCallback callback) {
  SetupTree& tree = needs_.Tree();
  const UsbFsList& usb = needs_.Usb().List();
  // With no drive there is nothing to list, and front() below must not be called on an empty list.
  if (usb.UsbCount() == 0) return;
  callback_ = callback;
  folder_ = usb.usbNames.front();
  // The label is read from one string and the finished line stored under another. Storing it back
  // under the label's own id would add the model's name once more each time the page opens.
  needs_.SetOwnString(Str::ProfileModelLine, Text(Str::ProfileModel) + kModelName);
  needs_.SetOwnString(Str::ProfileVersionLine, Text(Str::ProfileVersion) + kVersionMajor + u"." + kVersionMinor);
  needs_.SetOwnString(Str::ProfileDateLine, Text(Str::ProfileDate) + kFirmwareDate);
  driveRows_ = usb.usbNames;
  drives_.options.clear();
  // The rows are complete before pointers to their text are handed out, because a vector that
  // still grows may move its strings. The row numbers follow usbNames, which ProfileDriveSelected
  // uses as its index.
  for (const String& row : driveRows_) drives_.options.push_back(row.c_str());

  // Frees the tree of an earlier run before page_ is given a new one.
  page_.TreePageFree(tree);
  const std::vector<StyleEntry> styles = ProfileStyles();
  Result<BuiltPage> built =
      PageBuild({.records = kProfileTable, .kinds = kProfileKinds, .styles = styles, .texts = PageTextRule::EveryText},
                needs_.Scale());
  if (!built) {
    DebugPrint("Setup: the user-profile page could not be built");
    return;
  }
  page_ = *std::move(built);
  // The tree points at members of this object, so the page object has to outlive its use of the
  // tree.
  if (SetupTreeNode* list = page_.Find(DriveList)) list->item->data = &drives_;
  if (SetupTreeNode* list = page_.Find(FolderList)) list->item->data = &files_;
  if (OwnItemData* root = page_.DataOf(Root)) root->onEvent = KeyHeard;
  if (OwnItemData* exit = page_.DataOf(Exit)) exit->onEvent = exit->handler;

  // Both are read before the root is changed, since they are what the end of this method goes back
  // to.
  SetupTreeNode* const previousPage = tree.CurrentRoot();
  GuiItem* const previousItem = tree.CurrentFocusItem();
  tree.SetCurrentRoot(page_.Root());
  // Needs page_ and the current root in place, because it also shows the page, with the folder
  // list as the focus.
  ProfileFileListFill();
  DebugPrint("Setup: the user-profile page is open");
  // Returns once ProfileConfirmExit has called QuitModal; all picks, loads and saves happen inside
  // this call.
  needs_.RunModalLoop();
  DebugPrint("Setup: the user-profile page is closed");
  // The callback belongs to this run only. Load and ProfileSave test for null and do nothing
  // without it.
  callback_ = nullptr;
  tree.SetCurrentRoot(previousPage);
  tree.SetCurrentFocusItem(previousItem);
  tree.ShowPage(previousPage, previousItem);
}

bool ProfilePage::FinishPendingSaves(const UsbDirListing& listing) {
  bool finished = false;
  for (const UsbDirEntry& entry : listing) {
    if (entry.directory || !EndsWithNoCase(entry.name, kPendingSuffix)) continue;
    // "REPORT.CMO.NEW" has 14 characters; cutting 4 leaves "REPORT.CMO". The length of the suffix
    // is enough, as its case may differ in the listing.
    const StringView name = StringView(entry.name).substr(0, entry.name.size() - kPendingSuffix.size());
    // `|=` doesn't stop early, so every leftover gets its turn after one has succeeded. Success
    // also covers a leftover that needed nothing because its target exists; that only costs one
    // more listing.
    finished |= !Failed(ProfilePendingFinish(needs_.Usb(), folder_ + String(name)));
  }
  return finished;
}

void ProfilePage::ProfileFileListFill() {
  const UsbFiles& usb = needs_.Usb();
  std::optional<UsbDirListing> listing = usb.UsbDirList(folder_, kProfileFilterLower, kProfileExtension);
  if (!listing) return;
  // The renames make the names just read out of date, so the folder is read a second time. It
  // isn't checked for leftovers again, so a rename that fails can't cause a loop.
  if (FinishPendingSaves(*listing)) {
    listing = usb.UsbDirList(folder_, kProfileFilterLower, kProfileExtension);
    if (!listing) return;
  }
  listing_ = *std::move(listing);
  fileRows_.clear();
  // One row for each entry, in the listing's order: ProfileFileSelected uses the picked row's
  // number directly as an index into listing_, so no entry may be skipped or sorted here.
  for (const UsbDirEntry& entry : listing_) {
    const Time& at = entry.modified;
    const String time = StrFormat(StringView(u"%02d/%02d/%d %02d:%02d"), at.month, at.day, at.year, at.hour, at.minute);
    fileRows_.push_back(entry.directory
                            ? StrFormat(StringView(u"%s          %s        %s"), entry.name, StringView(u"<DIR>"), time)
                            : StrFormat(StringView(u"%s     %10d        %s"), entry.name, entry.size, time));
  }
  files_.options.clear();
  for (const String& row : fileRows_) files_.options.push_back(row.c_str());
  // The earlier position may lie past the end of a shorter list, so each fill starts at the first
  // row.
  files_.current = 0;
  needs_.SetOwnString(Str::ProfileFilePathLine, Text(Str::ProfileFilePath) + folder_);
  SetupTree& tree = needs_.Tree();
  // The rows and the path line can be filled without a page; only marking and showing need one.
  if (!page_) return;
  tree.MarkChanged(*page_.Root());
  SetupTreeNode* list = page_.Find(FolderList);
  tree.ShowPage(page_.Root(), list ? list->item.get() : nullptr);
}

void ProfilePage::ProfileDriveSelected(uint64_t code) {
  if (code == OwnListData::kListRefresh) return;
  if (code == kListKeyNotUsed) return ProfileKeyHandler();
  const UsbFsList& usb = needs_.Usb().List();
  // The code is compared at its full 64 bits before the cast narrows it, so a large code can't
  // turn into a valid row.
  if (code >= usb.UsbCount()) return;
  folder_ = usb.usbNames[static_cast<size_t>(code)];
  ProfileFileListFill();
}

void ProfilePage::ProfileFileSelected(uint64_t code) {
  if (code == OwnListData::kListRefresh) return;
  if (code == kListKeyNotUsed) return ProfileKeyHandler();
  if (code >= listing_.size()) return;
  // A copy, so the name doesn't depend on listing_, which a new fill replaces, while the folder is
  // changed or the question is open.
  const UsbDirEntry entry = listing_[static_cast<size_t>(code)];
  if (entry.name == kParentDirectory) {
    // Cut after the separator before the last one.
    const size_t last = folder_.size() >= 2 ? folder_.rfind(kSeparator, folder_.size() - 2) : String::npos;
    if (last != String::npos) folder_.resize(last + 1);
    return ProfileFileListFill();
  }
  if (entry.directory) {
    // The added separator keeps folder_ ending in a backslash, which lets file names be appended
    // to it directly.
    folder_ += entry.name + kSeparator;
    return ProfileFileListFill();
  }
  if (!needs_.AskYesNo(Text(Str::ProfileTitle), Text(Str::ProfileLoadAsk))) return;
  Load(folder_ + entry.name);
}

void ProfilePage::Load(StringView path) {
  const UsbFile file = needs_.Usb().UsbFileOpen(path, kUsbOpenRead);
  if (!file) return;
  Result<PoolBuffer> bytes = UsbFileReadAll(*file);
  if (!bytes) {
    needs_.MessageOk(Text(Str::ProfileTitle), Text(Str::ProfileReadFailed));
    return;
  }
  if (!callback_) return;
  // The callback gets the addresses of these two locals, so a change it makes to them stays in
  // this call. `bytes` holds the data until the method returns.
  uint64_t size = bytes->size();
  void* buffer = bytes->data();
  const int64_t result = callback_(ProfileOperation::Load, &size, &buffer);
  DebugPrint("Setup: the profile %s was loaded with the answer %d", String(path).c_str(), static_cast<int32_t>(result));
  // The general failure is the starting value, so an answer that the switch doesn't know is
  // reported as a failed load.
  StringId message = Str::ProfileLoadFailed;
  switch (result) {
    case profile_result::kLoaded: message = Str::ProfileLoaded; break;
    case profile_result::kDamaged: message = Str::ProfileDamaged; break;
    case profile_result::kOtherPlatform: message = Str::ProfileOtherPlatform; break;
    case profile_result::kOtherProcessorFamily: message = Str::ProfileOtherFamily; break;
    case profile_result::kOtherControlVersion: message = Str::ProfileOtherVersion; break;
    default: break;
  }
  needs_.MessageOk(Text(Str::ProfileTitle), Text(message));
}

void ProfilePage::ProfileKeyHandler() {
  const KeyCodeData key = needs_.LastKey();
  // The shift bits mean something only when the firmware also sets the valid bit, so a Ctrl bit
  // without it counts as not pressed.
  const bool control = (key.keyState.keyShiftState & (kLeftControlPressed | kRightControlPressed)) != 0 &&
                       (key.keyState.keyShiftState & kShiftStateValid) != 0;
  // Reached from the root's keys and from both lists, which pass on the keys they did not use, so
  // Escape and F2 work wherever the focus is.
  if (key.key.scanCode == ScanCode::Escape) return ProfileConfirmExit();
  if (key.key.scanCode != ScanCode::F2) return;
  if (control) {
    ProfileSaveSettingsText();
  } else {
    ProfileSave();
  }
  // Runs after a cancelled or failed save as well, and puts the focus back on the first row of the
  // folder list.
  ProfileFileListFill();
}

std::optional<String> ProfilePage::AskPath(StringId prompt, StringView suffix) {
  const std::optional<String> name = needs_.AskName(Str::ProfileTitle, prompt, kNameLimit);
  // Cancelling and entering nothing both end without a message; only a name with forbidden
  // characters or a forbidden ending is reported.
  if (!name || name->empty()) return std::nullopt;
  if (!ProfileNameValid(*name)) {
    needs_.MessageOk(Text(Str::ProfileTitle), Text(Str::ProfileBadName));
    return std::nullopt;
  }
  return folder_ + *name + String(suffix);
}

void ProfilePage::Saved(StringView path) {
  // The stored string is the format and the path its argument. The temporary that Text returns
  // lives until the end of this statement, long enough for the view on it.
  String message = StrFormat(StringView(Text(Str::ProfileSavedIn)), path);
  if (message.size() >= kSavedMessageLimit) message.resize(kSavedMessageLimit - 1);
  needs_.MessageOk(Text(Str::ProfileSavedTitle), message);
}

void ProfilePage::ProfileSave() {
  const std::optional<String> path = AskPath(Str::ProfileSaveAsk, kProfileExtension);
  // The name is asked for first, so a user who cancels never makes the callback build a profile.
  if (!path || !callback_) return;
  uint64_t size = 0;
  void* buffer = nullptr;
  const int64_t made = callback_(ProfileOperation::Save, &size, &buffer);
  // kLoaded is the success answer for saving too. A null buffer is refused only together with a
  // size above zero; with size zero it goes on as an empty range of bytes.
  if (made != profile_result::kLoaded || (!buffer && size != 0)) {
    needs_.MessageOk(Text(Str::ProfileTitle), Text(Str::ProfileSaveFailed));
    return;
  }
  const Status written =
      ProfileFileReplace(needs_.Usb(), *path, Bytes(static_cast<const uint8_t*>(buffer), static_cast<size_t>(size)));
  DebugPrint("Setup: the profile %s was saved: %r", path->c_str(), written);
  if (written == EFI_WRITE_PROTECTED) return needs_.MessageOk(Text(Str::ProfileTitle), Text(Str::ProfileNotSupported));
  if (Failed(written)) return needs_.MessageOk(Text(Str::ProfileTitle), Text(Str::ProfileSaveFailed));
  Saved(*path);
}

void ProfilePage::ProfileSaveSettingsText() {
  const std::optional<String> path = AskPath(Str::ProfileSettingsAsk, kSettingsSuffix);
  if (!path) return;
  const std::vector<String> lines = needs_.SettingsLines();
  // Tested before any file is opened, so an empty list leaves the drive untouched.
  if (lines.empty()) return needs_.MessageOk(Text(Str::ProfileTitle), Text(Str::ProfileNoChanges));
  const std::vector<uint8_t> text = ProfileSettingsText(needs_.Now(), lines);
  const Status written = ProfileFileReplace(needs_.Usb(), *path, text);
  DebugPrint("Setup: the settings list %s was saved: %r", path->c_str(), written);
  if (written == EFI_WRITE_PROTECTED) return needs_.MessageOk(Text(Str::ProfileTitle), Text(Str::ProfileNotSupported));
  if (Failed(written)) return needs_.MessageOk(Text(Str::ProfileTitle), Text(Str::ProfileSettingsFailed));
  Saved(*path);
}

void ProfilePage::ProfileConfirmExit() {
  // QuitModal only ends the loop; ProfilePageRun then brings the earlier page back. On No nothing
  // changes and the page goes on.
  if (needs_.AskYesNo(Text(Str::ProfileExitAsk), String())) needs_.QuitModal();
}
