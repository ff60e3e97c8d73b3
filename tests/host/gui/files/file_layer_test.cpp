// The file layer: which volume a "file://" name and a path reach, the built-in font, reads and seeks within the
// file's size, and handles whose integrity words were overwritten.
#include <gtest/gtest.h>

#include "gui/files/file_stream.h"
#include "tests/support/host_firmware.h"
#include "tests/support/host_volume.h"
#include "uefi/handles.h"
#include "uefi/loaded_image.h"

namespace {

std::vector<uint8_t> Text(std::string_view text) { return {text.begin(), text.end()}; }

const std::vector<uint8_t> kFont = Text("a font's bytes");
const std::vector<uint8_t> kFallback = Text("the driver's own fallback picture");

class FileLayerTest : public testing::Test {
 protected:
  ~FileLayerTest() override {
    for (const HostVolume* volume : {&usb_, &other_, &own_}) EXPECT_EQ(volume->openFiles(), 0u);
  }

  std::string ReadAll(const std::string& name) {
    std::unique_ptr<FileStream> stream = layer_.StreamOpenRead(name);
    if (!stream) return "(none)";
    std::string text(stream->size(), '\0');
    EXPECT_EQ(StreamRead(*stream, {reinterpret_cast<uint8_t*>(text.data()), text.size()}), text.size());
    return text;
  }

  HostFirmware firmware_;
  HostVolume usb_{{.label = u"USB DISK"}};
  HostVolume other_{{.label = u"fs1"}};
  HostVolume own_{{.label = u"KESTRELON"}};
  // The driver was loaded from the third volume.
  LoadedImageProtocol loadedImage_{.deviceHandle = own_.handle()};
  InstalledProtocol image_ = *InstalledProtocol::Install(loadedImage_);
  FileLayer layer_{image_.handle(), kFont, kFallback};
};

TEST_F(FileLayerTest, FileNamesTryTheDriversOwnVolumeFirst) {
  usb_.WriteFile(u"\\logo.png", Text("usb logo"));
  own_.WriteFile(u"\\logo.png", Text("own logo"));
  other_.WriteFile(u"\\art\\fan.png", Text("fan"));
  EXPECT_EQ(ReadAll("file://logo.png"), "own logo");
  EXPECT_EQ(ReadAll("FILE://art\\fan.png"), "fan");  // found on another volume
  EXPECT_EQ(ReadAll("file://fs0:\\logo.png"), "usb logo");
  EXPECT_EQ(ReadAll("file://missing.png"), "(none)");
  EXPECT_EQ(ReadAll("file:/logo.png"), "(none)");
  EXPECT_EQ(ReadAll("logo.png"), "(none)");
}

TEST_F(FileLayerTest, TheFallbackPictureIsAVolumesCopyElseTheDriversOwn) {
  EXPECT_EQ(ReadAll("file://invalid.png"), "the driver's own fallback picture");
  EXPECT_EQ(layer_.StreamOpen("file://invalid.png", kStreamWrite), nullptr);
  EXPECT_EQ(ReadAll("invalid.png"), "(none)");
  usb_.WriteFile(u"\\invalid.png", Text("the board's"));
  EXPECT_EQ(ReadAll("file://invalid.png"), "the board's");
}

TEST_F(FileLayerTest, PathsNameAVolumeByNumberOrLabel) {
  usb_.WriteFile(u"\\a.txt", Text("usb"));
  other_.WriteFile(u"\\a.txt", Text("other"));
  FileVolumes& volumes = layer_.volumes();
  const auto contents = [&](std::string_view path) -> std::string {
    Result<std::unique_ptr<FileHandle>> file = FileOpen(volumes, path, kFileModeRead);
    if (!file) return "(none)";
    std::string text(FileGetSize(**file), '\0');
    EXPECT_EQ(FileRead(**file, {reinterpret_cast<uint8_t*>(text.data()), text.size()}).ValueOr(0), text.size());
    EXPECT_EQ(FileClose(*std::move(file)), EFI_SUCCESS);
    return text;
  };
  EXPECT_EQ(contents("USB_DISK:\\a.txt"), "usb");  // '_' for the blank
  EXPECT_EQ(contents("USB:\\a.txt"), "usb");       // a label that begins with the text
  EXPECT_EQ(contents("FS0:a.txt"), "usb");
  // The second volume is labelled "fs1": the number still means the volume that has it.
  EXPECT_EQ(contents("fs1:\\a.txt"), "other");
  EXPECT_EQ(contents("fs2:\\a.txt"), "(none)");
  EXPECT_EQ(contents("fs:\\a.txt"), "other");  // not a number, so the beginning of a label
  for (std::string_view bad : {"", "a.txt", ":\\a.txt", "fs9:\\a.txt", "usb disk:\\a.txt", "KESTRELONS:\\a.txt"}) {
    EXPECT_EQ(contents(bad), "(none)") << bad;
  }
  // A volume that is gone no longer counts.
  {
    HostVolume late({.label = u"LATE"});
  }
  EXPECT_EQ(contents("fs3:\\a.txt"), "(none)");
}

TEST_F(FileLayerTest, ReadsAndSeeksStayInsideTheFile) {
  own_.WriteFile(u"\\data.bin", Text("0123456789"));
  for (const std::string_view name : {"file://data.bin", "DroidSans.ttf"}) {
    std::unique_ptr<FileStream> stream = layer_.StreamOpenRead(name);
    ASSERT_TRUE(stream);
    const uint64_t size = stream->size();
    std::vector<uint8_t> buffer(size + 1);
    // One byte past the end reads nothing, and leaves the position where it was.
    EXPECT_EQ(StreamRead(*stream, buffer), 0u);
    EXPECT_EQ(StreamRead(*stream, std::span(buffer).first(size)), size);
    EXPECT_EQ(StreamRead(*stream, std::span(buffer).first(1)), 0u);
    EXPECT_EQ(StreamRewind(*stream), EFI_SUCCESS);
    EXPECT_EQ(StreamSkip(*stream, 2), EFI_SUCCESS);
    EXPECT_EQ(StreamRead(*stream, std::span(buffer).first(1)), 1u);
    EXPECT_EQ(buffer[0], stream->kind() == FileStream::Kind::File ? '2' : kFont[2]);
    EXPECT_NE(StreamSeek(*stream, static_cast<int64_t>(size) + 1, SeekFrom::Start), EFI_SUCCESS);
    EXPECT_NE(StreamSkip(*stream, -4), EFI_SUCCESS);
    EXPECT_EQ(StreamSeek(*stream, 0, SeekFrom::End), EFI_SUCCESS);
    EXPECT_EQ(stream->position(), size);
  }
  EXPECT_FALSE(layer_.StreamOpenRead("droidsans.ttf"));

  Result<std::unique_ptr<FileHandle>> file = FileOpen(layer_.volumes(), "fs2:\\data.bin", kFileModeRead);
  ASSERT_TRUE(file);
  std::array<uint8_t, 4> four{};
  EXPECT_EQ(FileSeek(**file, 8, SeekFrom::Start), EFI_SUCCESS);
  EXPECT_EQ(FileRead(**file, four).status(), EFI_END_OF_FILE);
  EXPECT_EQ(FileSeek(**file, 3, SeekFrom::Current), EFI_NOT_FOUND);
  EXPECT_EQ(FileSeek(**file, -1, SeekFrom::End), EFI_UNSUPPORTED);
  EXPECT_EQ(FileClose(*std::move(file)), EFI_SUCCESS);
}

TEST_F(FileLayerTest, AHandleWithOverwrittenWordsIsRefused) {
  own_.WriteFile(u"\\data.bin", Text("0123456789"));
  Result<std::unique_ptr<FileHandle>> file = FileOpen(layer_.volumes(), "fs2:\\data.bin", kFileModeRead);
  ASSERT_TRUE(file);
  FileHandle& handle = **file;
  // The leading word is the handle's first member: what a stray write from before it would hit first.
  uint32_t& leading = *reinterpret_cast<uint32_t*>(&handle);
  ASSERT_EQ(leading, FileHandle::kLeadingWord);
  leading = 0;
  std::array<uint8_t, 1> one{};
  EXPECT_EQ(FileRead(handle, one).status(), EFI_INVALID_PARAMETER);
  EXPECT_EQ(FileSeek(handle, 0, SeekFrom::Start), EFI_INVALID_PARAMETER);
  EXPECT_EQ(FileGetSize(handle), 0u);
  leading = FileHandle::kLeadingWord;  // so that the volume sees the file closed at the end of the test
  EXPECT_EQ(FileGetSize(handle), 10u);
  EXPECT_EQ(FileClose(*std::move(file)), EFI_SUCCESS);
}

}  // namespace
