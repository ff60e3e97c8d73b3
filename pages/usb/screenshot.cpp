#include "pages/usb/screenshot.h"

#include <cstring>

#include "gui/tree/setup_tree.h"
#include "pages/popups/list_popup.h"
#include "resources/setup_strings.h"
#include "uefi/debug.h"
#include "uefi/format.h"
#include "uefi/system_table.h"

namespace {

// The BMP file's two headers, little-endian as the machine is.
#pragma pack(push, 1)
struct BmpHeader {
  char magic[2];
  uint32_t fileSize;
  uint16_t reserved[2];
  uint32_t pixelOffset;
  uint32_t infoSize;
  int32_t width;
  int32_t height;  // positive: the rows are stored from the bottom up
  uint16_t planes;
  uint16_t bitsPerPixel;
  uint32_t compression;
  uint32_t imageSize;
  int32_t xPixelsPerMetre;
  int32_t yPixelsPerMetre;
  uint32_t coloursUsed;
  uint32_t coloursImportant;
};
#pragma pack(pop)
constexpr uint32_t kBmpHeaderSize = 54;
constexpr uint32_t kBmpInfoSize = 40;
constexpr uint16_t kBmpBitsPerPixel = 32;
static_assert(sizeof(BmpHeader) == kBmpHeaderSize && offsetof(BmpHeader, infoSize) == 14);

constexpr int kCenturyStart = 2000;
// The file name is formatted into a buffer of this many characters, its terminator included.
constexpr size_t kFileNameLimit = 100;

constexpr ItemSubKind kPopupRoot{0x41008};
constexpr ItemSubKind kDriveList{0x10029};
// What the drive list reports for a key that it did not use.
constexpr uint64_t kListKeyNotUsed = 0xFFFFFFFE;

Screenshots* gScreenshots = nullptr;

void DrivePicked(GuiItem&, uint64_t code) {
  if (gScreenshots) gScreenshots->ScreenshotDriveListCallback(code);
}
void CancelPressed(GuiItem&, uint64_t) {
  if (gScreenshots) gScreenshots->ScreenshotPopupClose();
}
void RootEvent(GuiItem&, uint64_t) {
  if (gScreenshots) gScreenshots->ScreenshotPopupRootCallback();
}

}  // namespace

Result<PoolBuffer> ScreenshotBmpEncode(const Bitmap& picture) {
  const uint32_t width = picture.Width();
  const uint32_t height = picture.Height();
  const size_t imageSize = size_t{width} * height * sizeof(Pixel);
  PoolBuffer file = TRY(PoolBuffer::Allocate(kBmpHeaderSize + imageSize));
  const BmpHeader header{.magic = {'B', 'M'},
                         .fileSize = static_cast<uint32_t>(kBmpHeaderSize + imageSize),
                         .pixelOffset = kBmpHeaderSize,
                         .infoSize = kBmpInfoSize,
                         .width = static_cast<int32_t>(width),
                         .height = static_cast<int32_t>(height),
                         .planes = 1,
                         .bitsPerPixel = kBmpBitsPerPixel,
                         .imageSize = static_cast<uint32_t>(imageSize)};
  std::memcpy(file.data(), &header, sizeof header);
  uint8_t* row = file.data() + kBmpHeaderSize;
  for (uint32_t y = height; y-- > 0; row += picture.Stride()) {
    std::memcpy(row, picture.Row(y).data(), picture.Stride());
  }
  return file;
}

Status ScreenshotWriteBmp(FileProtocol& file, const Bitmap& picture) {
  const PoolBuffer bmp = TRY(ScreenshotBmpEncode(picture));
  return UsbFileWrite(file, Bytes(bmp.data(), bmp.size())).status();
}

String ScreenshotFileName(StringView drive, const Time& now) {
  String name = StrFormat(StringView(u"%s%02d%02d%02d%02d%02d%02d.BMP"), drive, int{now.year} - kCenturyStart,
                          now.month, now.day, now.hour, now.minute, now.second);
  if (name.size() >= kFileNameLimit) name.resize(kFileNameLimit - 1);
  return name;
}

Screenshots::Screenshots(ScreenshotNeeds& needs) : needs_(needs) {
  gScreenshots = this;
  drives_.onValue = DrivePicked;
}

Screenshots::~Screenshots() {
  if (gScreenshots == this) gScreenshots = nullptr;
}

Result<BuiltPage> Screenshots::ScreenshotDrivePopupBuild() {
  BuiltPage page = TRY(list_popup::ListPopupBuild({.title = Str::ScreenCaptureSelectDrive,
                                                   .rootKind = kPopupRoot,
                                                   .rootReports = true,
                                                   .listKind = kDriveList,
                                                   .cancel = CancelPressed},
                                                  drives_, needs_.Scale()));
  if (OwnItemData* root = page.DataOf(list_popup::Root)) root->onEvent = RootEvent;
  return page;
}

void Screenshots::ScreenshotHotKey() {
  if (noDriveMessageUp_ || (popup_ && needs_.DisplayedPage() == popup_.Root())) return;
  rememberedPage_ = needs_.DisplayedPage();
  rememberedItem_ = needs_.WorkItem();
  UsbFiles& usb = needs_.Usb();
  if (Failed(usb.UsbFsListScan()) || usb.List().UsbCount() == 0) {
    usb.UsbFsListFree();
    noDriveMessageUp_ = true;
    needs_.MessageOk(needs_.OwnString(Str::ScreenCaptureFailed), needs_.OwnString(Str::ScreenCaptureNoDrive));
    noDriveMessageUp_ = false;
    ShowRemembered();
    return;
  }
  copy_ = {};
  Result<Bitmap> copy = needs_.ScreenCopy();
  if (!copy) {
    usb.UsbFsListFree();
    needs_.MessageOk(needs_.OwnString(Str::ScreenCaptureFailed), needs_.OwnString(Str::ScreenCaptureFull));
    ShowRemembered();
    return;
  }
  copy_ = *std::move(copy);
  popup_.TreePageFree(needs_.Tree());
  Result<BuiltPage> built = ScreenshotDrivePopupBuild();
  if (!built) {
    usb.UsbFsListFree();
    return;
  }
  popup_ = *std::move(built);
  needs_.Tree().ShowPage(popup_.Root(), nullptr);
}

void Screenshots::ScreenshotDriveListCallback(uint64_t code) {
  const UsbFsList& list = needs_.Usb().List();
  if (code == OwnListData::kListRefresh) {
    drives_.options.clear();
    for (const String& label : list.usbLabels) drives_.options.push_back(label.c_str());
    drives_.current = 0;
    return;
  }
  if (code == kListKeyNotUsed) {
    if (needs_.LastKeyWasEscape()) ScreenshotPopupClose();
    return;
  }
  if (code >= list.UsbCount()) return;
  Save(static_cast<size_t>(code));
}

void Screenshots::Save(size_t drive) {
  UsbFiles& usb = needs_.Usb();
  Time now{};
  if (Failed(gRuntime->GetTime(&now, nullptr))) now = {};
  const String name = ScreenshotFileName(usb.List().usbNames[drive], now);
  const String title = needs_.OwnString(Str::ScreenCaptureFailed);
  String message;
  String doneTitle;
  if (UsbFile file = usb.UsbFileOpen(name, kUsbOpenCreate); !file) {
    message = needs_.OwnString(Str::ScreenCaptureNotSupported);
  } else if (Failed(ScreenshotWriteBmp(*file, copy_))) {
    message = needs_.OwnString(Str::ScreenCaptureFull);
  } else {
    doneTitle = needs_.OwnString(Str::ScreenCaptureDone);
    message = StrFormat(StringView(u"%s %s"), needs_.OwnString(Str::ScreenCaptureSavedIn), name);
  }
  DebugPrint("Screenshot: %s %s", doneTitle.empty() ? u"not saved as" : u"saved as", name.c_str());
  usb.UsbFsListFree();
  ScreenshotPopupHide();
  ShowRemembered();
  needs_.MessageOk(doneTitle.empty() ? title : doneTitle, message);
  ShowRemembered();
}

void Screenshots::ScreenshotPopupClose() {
  needs_.Usb().UsbFsListFree();
  ScreenshotPopupHide();
  ShowRemembered();
}

void Screenshots::ScreenshotPopupRootCallback() {
  if (needs_.LastKeyWasEscape()) ScreenshotPopupClose();
}

void Screenshots::ScreenshotPopupHide() {
  SetupTreeNode* root = popup_.Root();
  CView* view = root ? root->View() : nullptr;
  if (!view) return;
  view->SendToBack();
  view->Invalidate();
}

void Screenshots::ShowRemembered() {
  if (rememberedPage_) needs_.Tree().ShowPage(rememberedPage_, rememberedItem_);
}
