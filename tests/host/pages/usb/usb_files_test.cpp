// The USB file helpers: which volumes count as USB drives and how they are named, opening by "fs<N>:" path, whole
// reads, writes that must store every byte, and directory listings with their name filters.
#include "pages/usb/usb_files.h"

#include <gtest/gtest.h>

#include "tests/support/host_firmware.h"
#include "tests/support/host_volume.h"
#include "uefi/handles.h"
#include "uefi/text.h"

namespace {

std::vector<uint8_t> Text(std::string_view text) { return {text.begin(), text.end()}; }

const uint8_t kPciNode[] = {0, 0x1F};
const uint8_t kSataNode[] = {0, 0, 0xFF, 0xFF, 0, 0};
const uint8_t kUsbNode[] = {1, 0};
const uint8_t kCdRomNode[16] = {};

OwnedDevicePath SataPath() {
  OwnedDevicePath path;
  path.Append(path_node::kPci, kPciNode).Append(path_node::kSata, kSataNode);
  return path;
}
OwnedDevicePath UsbCdRomPath() {
  OwnedDevicePath path;
  path.Append(path_node::kPci, kPciNode).Append(path_node::kUsb, kUsbNode).Append(path_node::kCdRom, kCdRomNode);
  return path;
}

class UsbFilesTest : public testing::Test {
 protected:
  Handle Agent() { return image_.handle(); }

  HostFirmware firmware_;
  uint8_t imageMarker_ = 0;
  InstalledProtocol image_ = *InstalledProtocol::Install(Guid{}, &imageMarker_);
};

TEST_F(UsbFilesTest, UsbDrivesAreNamedByTheirVolumeNumberAndLabelledByTheirOrdinal) {
  HostVolume disk{{.label = u"SYSTEM", .capacity = 512 * kMiB, .path = SataPath()}};
  HostVolume first{{.label = u"STICK", .capacity = 64 * kMiB}};
  HostVolume cd{{.label = u"DISC", .path = UsbCdRomPath()}};
  HostVolume second{{.label = u"A LABEL OF 15 C", .capacity = 32 * kMiB}};
  UsbFiles files(Agent());
  ASSERT_EQ(files.UsbFsListScan(), EFI_SUCCESS);
  const UsbFsList& list = files.List();
  ASSERT_EQ(list.FsCount(), 4u);
  EXPECT_EQ(list.usbFlags, (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(list.names, (std::vector<String>{u"fs0:\\", u"fs1:\\", u"fs2:\\", u"fs3:\\"}));
  EXPECT_EQ(list.labels[0], u"fs0:\\ [512 MB]");
  EXPECT_EQ(list.labels[2], u"fs2:\\ [64 MB]");
  // A label longer than 14 characters leaves no room for the volume's size.
  EXPECT_EQ(list.labels[3], u"fs3:\\");
  EXPECT_EQ(list.usbMap, (std::vector<size_t>{1, 3}));
  EXPECT_EQ(list.usbNames, (std::vector<String>{u"fs1:\\", u"fs3:\\"}));
  EXPECT_EQ(list.usbLabels, (std::vector<String>{u"fs0:\\ [USB 64 MB]", u"fs3:\\"}));

  files.UsbFsListFree();
  EXPECT_EQ(files.List().FsCount(), 0u);
  EXPECT_EQ(files.List().UsbCount(), 0u);
}

TEST_F(UsbFilesTest, NoFileSystemIsUnsupportedAndNoUsbDriveIsAnEmptyList) {
  UsbFiles files(Agent());
  EXPECT_EQ(files.UsbFsListScan(), EFI_UNSUPPORTED);
  HostVolume disk{{.path = SataPath()}};
  EXPECT_EQ(files.UsbFsListScan(), EFI_SUCCESS);
  EXPECT_EQ(files.List().FsCount(), 1u);
  EXPECT_EQ(files.List().UsbCount(), 0u);
}

TEST_F(UsbFilesTest, PathsOpenTheNumberedVolumeAndReadWhole) {
  HostVolume disk{{.path = SataPath()}};
  HostVolume usb;
  usb.WriteFile(u"\\dir\\a.cap", Text("capsule bytes"));
  disk.WriteFile(u"\\dir\\a.cap", Text("other"));
  UsbFiles files(Agent());
  EXPECT_EQ(files.UsbFileOpen(u"fs1:\\dir\\a.cap", kUsbOpenRead), nullptr);  // not scanned yet
  ASSERT_EQ(files.UsbFsListScan(), EFI_SUCCESS);
  {
    UsbFile file = files.UsbFileOpen(u"fs1:\\dir\\a.cap", kUsbOpenRead);
    ASSERT_NE(file, nullptr);
    Result<PoolBuffer> contents = UsbFileReadAll(*file);
    ASSERT_TRUE(contents);
    EXPECT_EQ(std::vector<uint8_t>(contents->begin(), contents->end()), Text("capsule bytes"));
    // A hint too small for the file's information grows to what the file system asks for.
    EXPECT_EQ(UsbFileReadAll(*file, sizeof(FileInfo))->size(), 13u);
  }
  EXPECT_EQ(files.UsbFileOpen(u"fs2:\\dir\\a.cap", kUsbOpenRead), nullptr);
  EXPECT_EQ(files.UsbFileOpen(u"fs1:\\missing", kUsbOpenRead), nullptr);
  EXPECT_EQ(files.UsbFileOpen(u"fs1:", kUsbOpenRead), nullptr);
  firmware_.faults().FailNth("Read", 1, EFI_DEVICE_ERROR);
  {
    UsbFile file = files.UsbFileOpen(u"fs1:\\dir\\a.cap", kUsbOpenRead);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(UsbFileReadAll(*file).status(), EFI_DEVICE_ERROR);
  }
  EXPECT_EQ(usb.openFiles(), 0u);
  EXPECT_EQ(disk.openFiles(), 0u);
}

TEST_F(UsbFilesTest, AWriteStoresEveryByteOrFails) {
  HostVolume usb{{.capacity = 16 * kKiB}};
  usb.WriteFile(u"\\old.bin", Text("a longer old content"));
  UsbFiles files(Agent());
  ASSERT_EQ(files.UsbFsListScan(), EFI_SUCCESS);
  {
    UsbFile file = files.UsbFileOpen(u"fs0:\\old.bin", kUsbOpenCreate);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(UsbFileWrite(*file, Text("new")).ValueOr(0), 3u);
  }
  EXPECT_EQ(*usb.ReadFile(u"\\old.bin"), Text("newonger old content"));
  {
    UsbFile file = files.UsbFileOpen(u"fs0:\\big.bin", kUsbOpenCreate);
    ASSERT_NE(file, nullptr);
    const std::vector<uint8_t> big(64 * kKiB, 0xA5);
    EXPECT_EQ(UsbFileWrite(*file, big).status(), EFI_VOLUME_FULL);
    firmware_.faults().FailNth("Write", 1, EFI_WRITE_PROTECTED);
    EXPECT_EQ(UsbFileWrite(*file, Text("x")).status(), EFI_WRITE_PROTECTED);
  }
}

// A file system that stores fewer bytes than it was given and says so only through the size.
Status EFIAPI AnyPosition(FileProtocol*, uint64_t) { return EFI_SUCCESS; }
Status EFIAPI HalfWrite(FileProtocol*, size_t* size, const void*) {
  *size /= 2;
  return EFI_SUCCESS;
}

TEST_F(UsbFilesTest, AShortWriteIsNoSuccess) {
  FileProtocol file{};
  file.SetPosition = AnyPosition;
  file.Write = HalfWrite;
  EXPECT_EQ(UsbFileWrite(file, Text("0123456789")).status(), EFI_VOLUME_FULL);
}

TEST_F(UsbFilesTest, ListingsKeepDirectoriesAndFilteredFiles) {
  HostVolume usb;
  usb.MakeDirectory(u"\\profiles\\old");
  for (const char16_t* name : {u"\\profiles\\PROFILE.CMO", u"\\profiles\\backup.cmo", u"\\profiles\\readme.txt",
                               u"\\profiles\\mixed.Cmo", u"\\profiles\\a.cmo.bak"}) {
    usb.WriteFile(name, Text("profile"));
  }
  UsbFiles files(Agent());
  EXPECT_FALSE(files.UsbDirList(u"fs0:\\profiles\\", u".cmo", u".CMO"));  // not scanned
  ASSERT_EQ(files.UsbFsListScan(), EFI_SUCCESS);
  const std::optional<UsbDirListing> listing = files.UsbDirList(u"fs0:\\profiles\\", u".cmo", u".CMO");
  ASSERT_TRUE(listing);
  std::vector<String> names;
  for (const UsbDirEntry& entry : *listing) names.push_back(entry.name);
  EXPECT_EQ(names, (std::vector<String>{u"..", u"old", u"PROFILE.CMO", u"backup.cmo", u"a.cmo.bak"}));
  EXPECT_TRUE((*listing)[1].directory);
  EXPECT_EQ((*listing)[1].size, 0u);
  EXPECT_FALSE((*listing)[2].directory);
  EXPECT_EQ((*listing)[2].size, 7u);
  EXPECT_FALSE(files.UsbDirList(u"fs0:\\missing\\", u".cmo", u".CMO"));
  EXPECT_EQ(usb.openFiles(), 0u);
}

TEST(UsbPaths, TheVolumeNumberComesFromTheTextBeforeTheColon) {
  const struct {
    StringView path;
    uint64_t index;
  } kCases[] = {
      {u"fs3:\\a.bmp", 3}, {u"fs12:\\", 12}, {u"ffss 7:\\x", 7},
      {u"fs:\\", 0},       {u"fsx1:\\", 0},  {u"fs99999999999999999999:\\", UINT64_MAX},
  };
  for (const auto& c : kCases) EXPECT_EQ(UsbFsIndexFromPath(c.path), c.index) << ToUtf8(c.path);

  String text = u"xxabcxx";
  StrTrimChar(text, u'x');
  EXPECT_EQ(text, u"abc");
  text = u"xxx";
  StrTrimChar(text, u'x');
  EXPECT_EQ(text, u"");
}

}  // namespace
