// Screenshots: the BMP file, its name from the clock, the drive popup, and what the user is told when there is no
// drive, the drive refuses the file or fills up; the page that F12 was pressed on comes back in every case.
#include "pages/usb/screenshot.h"

#include <gtest/gtest.h>

#include <cstring>

#include "resources/setup_strings.h"
#include "tests/host/widgets/dialogs/dialog_fixture.h"
#include "tests/support/host_firmware.h"
#include "tests/support/host_volume.h"
#include "uefi/handles.h"
#include "uefi/text.h"

namespace {

constexpr uint32_t kDriveList = 40967;
constexpr uint32_t kCancel = 40969;

// Each pixel carries its row in red and its column in blue, so swapped rows or columns show up in
// a comparison.
Bitmap Picture(uint32_t width, uint32_t height) {
  Bitmap picture = *Bitmap::Allocate(width, height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) picture.At(x, y) = PixelFromArgb(0, static_cast<uint8_t>(y), 0, x);
  return picture;
}

// BMP header fields are little-endian. Two neighbouring 16-bit fields can be read as one word, the
// first in the low half.
uint32_t Word(Bytes bytes, size_t offset) { return static_cast<uint32_t>(LoadLittleEndian(bytes.subspan(offset, 4))); }

TEST(ScreenshotBmp, HeaderAndRowsFromTheBottomUp) {
  const HostFirmware firmware;
  const Bitmap picture = Picture(3, 2);
  const PoolBuffer bmp = *ScreenshotBmpEncode(picture);
  const Bytes file(bmp.data(), bmp.size());
  // A 14-byte file header and a 40-byte info header make 54, and six pixels of 4 bytes make 24: 78
  // in all. Rows of 4-byte pixels need no padding.
  ASSERT_EQ(file.size(), 54u + 3 * 2 * 4);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(Word(file, 2), 78u);
  EXPECT_EQ(Word(file, 10), 54u);
  EXPECT_EQ(Word(file, 14), 40u);
  EXPECT_EQ(Word(file, 18), 3u);
  // In a BMP a positive height means that the rows are stored from the bottom up, which the pixel
  // checks below rely on.
  EXPECT_EQ(Word(file, 22), 2u);
  EXPECT_EQ(Word(file, 26), 1u | 32u << 16);  // one plane, 32 bits a pixel
  EXPECT_EQ(Word(file, 30), 0u);
  EXPECT_EQ(Word(file, 34), 24u);
  // These last four fields are the resolution and the palette counts, which may be zero in a
  // 32-bit picture.
  for (size_t offset = 38; offset < 54; offset += 4) EXPECT_EQ(Word(file, offset), 0u);
  // The file's first row is the picture's last, each pixel as it lies in memory.
  EXPECT_EQ(Word(file, 54), picture.At(0, 1));
  EXPECT_EQ(Word(file, 54 + 2 * 4), picture.At(2, 1));
  // A row takes 3 * 4 = 12 bytes, so the picture's top row begins at 54 + 12 = 66.
  EXPECT_EQ(Word(file, 54 + 3 * 4), picture.At(0, 0));

  // 1024 * 768 * 4 = 3,145,728 bytes of pixels and the 54 of the headers.
  EXPECT_EQ(ScreenshotBmpEncode(Picture(1024, 768))->size(), 3'145'782u);
}

TEST(ScreenshotBmp, TheNameComesFromTheClock) {
  const Time now{.year = 2020, .month = 6, .day = 10, .hour = 14, .minute = 3, .second = 7};
  // Each part takes two digits with a leading zero, so 14:03:07 ends the name as 140307.
  EXPECT_EQ(ScreenshotFileName(u"fs2:\\", now), u"fs2:\\200610140307.BMP");
}

class ScreenshotTest : public dialog_fixture::DialogTest, public ScreenshotNeeds {
 protected:
  ScreenshotTest() {
    page_->widgetType = WidgetTypeId::SetupPage;
    page_->item = std::make_unique<GuiItem>();
    DialogTest::Tree().ShowPage(page_.get(), nullptr);
    const Time now{.year = 2020, .month = 6, .day = 10, .hour = 14, .minute = 3, .second = 7};
    // A fixed clock makes the file name known in advance.
    EXPECT_EQ(gRuntime->SetTime(&now), EFI_SUCCESS);
  }

  // ---- ScreenshotNeeds.
  SetupTree& Tree() override { return DialogTest::Tree(); }
  StyleScale Scale() override { return DialogTest::Scale(); }
  UsbFiles& Usb() override { return usb_; }
  SetupTreeNode* DisplayedPage() override { return DialogTest::Tree().LastShown(); }
  GuiItem* WorkItem() override { return DialogTest::Tree().CurrentFocusItem(); }
  Result<Bitmap> ScreenCopy() override { return screen_.Copy(); }
  bool LastKeyWasEscape() override { return escape_; }
  // Strings read as their own ids, so the expected messages name the id and do not depend on a
  // language.
  String OwnString(StringId id) override { return ToUtf16(std::to_string(id)); }
  void MessageOk(StringView title, StringView message) override {
    messages_.push_back(ToUtf8(title) + ": " + ToUtf8(message));
    // Stands for F12 pressed while the message box is open. If that press were not ignored, a
    // missing drive would bring up the box again from within itself without end.
    if (f12InBox_) shots_.ScreenshotHotKey();
  }

  void PickDrive(uint64_t row) {
    SetupTreeNode* list = FindShown(kDriveList);
    ASSERT_NE(list, nullptr);
    auto* rows = std::get_if<OwnListData*>(&list->item->data);
    ASSERT_TRUE(rows && *rows);
    (*rows)->onValue(*list->item, row);
  }
  std::vector<String> DriveRows() {
    SetupTreeNode* list = FindShown(kDriveList);
    if (!list) return {};
    OwnListData* rows = *std::get_if<OwnListData*>(&list->item->data);
    // The rows are read after a refresh, which brings the list's options up to date.
    rows->onValue(*list->item, OwnListData::kListRefresh);
    return {rows->options.begin(), rows->options.end()};
  }

  std::unique_ptr<SetupTreeNode> page_ = std::make_unique<SetupTreeNode>();
  uint8_t marker_ = 0;
  InstalledProtocol image_ = *InstalledProtocol::Install(Guid{}, &marker_);
  UsbFiles usb_{image_.handle()};
  Bitmap screen_ = Picture(4, 3);
  bool escape_ = false;
  bool f12InBox_ = false;
  std::vector<std::string> messages_;
  // Declared last, so it is destroyed before the drives, the screen and the messages that it
  // reaches through the needs interface.
  Screenshots shots_{*this};
};

TEST_F(ScreenshotTest, NoDriveIsToldAndThePageComesBack) {
  f12InBox_ = true;  // and F12 in that box takes no screenshot of its own
  shots_.ScreenshotHotKey();
  EXPECT_EQ(messages_, (std::vector<std::string>{std::to_string(Str::ScreenCaptureFailed) + ": " +
                                                 std::to_string(Str::ScreenCaptureNoDrive)}));
  EXPECT_EQ(DialogTest::Tree().LastShown(), page_.get());
  EXPECT_FALSE(shots_.Popup());
}

TEST_F(ScreenshotTest, TheChosenDriveGetsTheScreenAsItWasWhenF12WasPressed) {
  const uint8_t kSataNode[6] = {};
  HostVolume disk{{.label = u"SYSTEM", .path = OwnedDevicePath().Append(path_node::kSata, kSataNode)}};
  HostVolume stick{{.label = u"STICK", .capacity = 64 * kMiB}};
  shots_.ScreenshotHotKey();
  ASSERT_TRUE(shots_.Popup());
  EXPECT_EQ(DialogTest::Tree().LastShown(), shots_.Popup().Root());
  // The disk's device path holds a SATA node, so only the stick is offered.
  EXPECT_EQ(DriveRows(), (std::vector<String>{u"fs0:\\ [USB 64 MB]"}));
  // F12 on its own popup does nothing.
  const SetupTreeNode* popup = shots_.Popup().Root();
  shots_.ScreenshotHotKey();
  EXPECT_EQ(shots_.Popup().Root(), popup);

  // Keeps the pixels for the comparison before they are wiped. The screenshot must have made its
  // own copy when F12 was pressed.
  const Bitmap shown = *screen_.Copy();
  screen_.Fill(0);  // what the popup drew over the screen is not in the file
  PickDrive(0);
  const std::optional<std::vector<uint8_t>> file = stick.ReadFile(u"\\200610140307.BMP");
  ASSERT_TRUE(file);
  const PoolBuffer expected = *ScreenshotBmpEncode(shown);
  EXPECT_EQ(*file, std::vector<uint8_t>(expected.begin(), expected.end()));
  EXPECT_FALSE(disk.Exists(u"\\200610140307.BMP"));
  EXPECT_EQ(messages_,
            (std::vector<std::string>{std::to_string(Str::ScreenCaptureDone) + ": " +
                                      std::to_string(Str::ScreenCaptureSavedIn) + " fs1:\\200610140307.BMP"}));
  EXPECT_EQ(DialogTest::Tree().LastShown(), page_.get());
  // The list of drives is emptied once the save is over, and the file below is closed.
  EXPECT_EQ(usb_.List().FsCount(), 0u);
  EXPECT_EQ(stick.openFiles(), 0u);
}

TEST_F(ScreenshotTest, ARefusedOrFullDriveIsToldAndNothingIsTakenForASuccess) {
  HostVolume stick{{.label = u"STICK", .capacity = 16 * kKiB}};
  const struct {
    bool readOnly;
    StringId message;
  } kCases[] = {{true, Str::ScreenCaptureNotSupported}, {false, Str::ScreenCaptureFull}};
  for (const auto& c : kCases) {
    // The picture is too large in both rounds, so the read-only round shows that a refusal is
    // reported as such and not as a full drive.
    stick.SetReadOnly(c.readOnly);
    screen_ = Picture(100, 100);  // 40,000 bytes: more than the stick holds
    // Drops the message of the round before, so that each round is compared on its own.
    messages_.clear();
    shots_.ScreenshotHotKey();
    PickDrive(0);
    EXPECT_EQ(messages_,
              (std::vector<std::string>{std::to_string(Str::ScreenCaptureFailed) + ": " + std::to_string(c.message)}));
    EXPECT_EQ(DialogTest::Tree().LastShown(), page_.get());
  }
}

TEST_F(ScreenshotTest, CancelAndEscapeGoBackWithoutAFile) {
  HostVolume stick;
  shots_.ScreenshotHotKey();
  Press(kCancel);
  // The queued press is run and removed by hand here, as no message box is open to work through
  // the script.
  script_.front()();
  script_.pop_front();
  EXPECT_EQ(DialogTest::Tree().LastShown(), page_.get());

  shots_.ScreenshotHotKey();
  PickDrive(0xFFFFFFFE);  // a key that the list did not use, not Escape
  // The stick is the only drive, at row 0, so 7 is out of range and the popup stays open.
  PickDrive(7);           // no such drive
  EXPECT_EQ(DialogTest::Tree().LastShown(), shots_.Popup().Root());
  // The list hands over the same value for Escape as for another key that it did not use, so only
  // LastKeyWasEscape() tells them apart.
  escape_ = true;
  PickDrive(0xFFFFFFFE);
  EXPECT_EQ(DialogTest::Tree().LastShown(), page_.get());
  EXPECT_TRUE(stick.List(u"\\").empty());
  EXPECT_TRUE(messages_.empty());
}

}  // namespace
