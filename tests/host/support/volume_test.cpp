// File system volumes: the File protocol's paths, modes, reads, writes, directories, information and failures.
#include <gtest/gtest.h>

#include "tests/support/host_firmware.h"
#include "tests/support/host_volume.h"
#include "uefi/handles.h"
#include "uefi/text.h"

namespace {

constexpr uint64_t kReadWrite = kFileModeRead | kFileModeWrite;
constexpr uint64_t kCreate = kReadWrite | kFileModeCreate;

std::vector<uint8_t> Text(std::string_view text) { return {text.begin(), text.end()}; }

class Volumes : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(volume.protocol().OpenVolume(&volume.protocol(), &root), EFI_SUCCESS); }
  void TearDown() override {
    if (root) root->Close(root);
    EXPECT_EQ(volume.openFiles(), 0u) << "a test left a file open";
  }

  // The file opened from the root, or null with the status in `opened`.
  FileProtocol* Open(StringView name, uint64_t mode, uint64_t attributes = 0) {
    FileProtocol* file = nullptr;
    opened = root->Open(root, &file, String(name).c_str(), mode, attributes);
    return Succeeded(opened) ? file : nullptr;
  }
  static Status Write(FileProtocol* file, std::string_view text) {
    size_t size = text.size();
    return file->Write(file, &size, text.data());
  }
  static std::string ReadAll(FileProtocol* file) {
    std::string text(64, '\0');
    size_t size = text.size();
    EXPECT_EQ(file->Read(file, &size, text.data()), EFI_SUCCESS);
    text.resize(size);
    return text;
  }
  static std::vector<String> Entries(FileProtocol* directory) {
    std::vector<String> names;
    alignas(FileInfo) uint8_t buffer[sizeof(FileInfo) + 64];
    for (size_t size = sizeof(buffer); directory->Read(directory, &size, buffer) == EFI_SUCCESS && size;
         size = sizeof(buffer)) {
      names.emplace_back(reinterpret_cast<const char16_t*>(buffer + sizeof(FileInfo)));
    }
    return names;
  }

  HostFirmware firmware;
  HostVolume volume;
  FileProtocol* root = nullptr;
  Status opened = EFI_SUCCESS;
};

TEST_F(Volumes, ADriverFindsTheVolumeAndItsFilesAsTheTestLaidThemOut) {
  EXPECT_EQ(ProtocolOn<SimpleFileSystemProtocol>(volume.handle()), &volume.protocol());
  EXPECT_FALSE(OwnedDevicePath::Of(volume.handle()).empty());
  HostVolume second;
  EXPECT_NE(second.path(), volume.path());

  volume.WriteFile(u"\\Profiles\\Gaming.CMO", Text("profile"));
  FileProtocol* file = Open(u"\\profiles\\..\\PROFILES\\.\\gaming.cmo", kFileModeRead);
  ASSERT_TRUE(file) << StatusName(opened);
  EXPECT_EQ(ReadAll(file), "profile");
  EXPECT_EQ(ReadAll(file), "");  // At the end.
  ASSERT_EQ(file->SetPosition(file, 3), EFI_SUCCESS);
  EXPECT_EQ(ReadAll(file), "file");
  ASSERT_EQ(file->SetPosition(file, 100), EFI_SUCCESS);
  size_t size = 1;
  char byte = 0;
  EXPECT_EQ(file->Read(file, &size, &byte), EFI_DEVICE_ERROR);
  file->Close(file);

  // Relative to a directory, which lists "." and ".." before its entries.
  FileProtocol* directory = Open(u"Profiles", kFileModeRead);
  ASSERT_TRUE(directory);
  FileProtocol* inner = nullptr;
  ASSERT_EQ(directory->Open(directory, &inner, u"GAMING.CMO", kFileModeRead, 0), EFI_SUCCESS);
  inner->Close(inner);
  EXPECT_EQ(Entries(directory), (std::vector<String>{u".", u"..", u"Gaming.CMO"}));
  EXPECT_EQ(Entries(root), std::vector<String>{u"Profiles"});
  uint64_t position = 0;
  EXPECT_EQ(directory->GetPosition(directory, &position), EFI_UNSUPPORTED);
  EXPECT_EQ(directory->SetPosition(directory, 1), EFI_UNSUPPORTED);
  ASSERT_EQ(directory->SetPosition(directory, 0), EFI_SUCCESS);
  EXPECT_EQ(Entries(directory).size(), 3u);
  directory->Close(directory);
}

TEST_F(Volumes, CreatingAndWritingLandInTheTree) {
  FileProtocol* directory = Open(u"\\Shots", kCreate, kFileDirectory);
  ASSERT_TRUE(directory);
  directory->Close(directory);
  FileProtocol* file = Open(u"\\Shots\\0314.bmp", kCreate);
  ASSERT_TRUE(file);
  ASSERT_EQ(Write(file, "BM"), EFI_SUCCESS);
  ASSERT_EQ(file->SetPosition(file, 4), EFI_SUCCESS);  // Past the end: the gap reads as zeros.
  ASSERT_EQ(Write(file, "!"), EFI_SUCCESS);
  EXPECT_EQ(file->Flush(file), EFI_SUCCESS);
  file->Close(file);
  EXPECT_EQ(volume.ReadFile(u"\\Shots\\0314.bmp"), (std::vector<uint8_t>{'B', 'M', 0, 0, '!'}));
  EXPECT_EQ(volume.List(u"\\Shots"), std::vector<String>{u"0314.bmp"});

  // Opened again with create, an existing file keeps its content.
  file = Open(u"\\SHOTS\\0314.BMP", kCreate);
  ASSERT_TRUE(file);
  file->Close(file);
  EXPECT_EQ(volume.ReadFile(u"\\Shots\\0314.bmp")->size(), 5u);
}

TEST_F(Volumes, RefusesWhatAFatDriverRefuses) {
  volume.WriteFile(u"\\a.txt", Text("a"));
  const String tooLong = u"\\" + String(256, u'n');
  const struct {
    StringView name;
    uint64_t mode;
    uint64_t attributes;
    Status status;
  } cases[] = {
      {u"\\missing.txt", kFileModeRead, 0, EFI_NOT_FOUND},
      {u"\\missing\\b.txt", kCreate, 0, EFI_NOT_FOUND},
      {u"\\a.txt\\b.txt", kFileModeRead, 0, EFI_NOT_FOUND},
      {u"\\a.txt", kFileModeWrite, 0, EFI_INVALID_PARAMETER},
      {u"\\a.txt", kFileModeCreate | kFileModeRead, 0, EFI_INVALID_PARAMETER},
      {u"\\new.txt", kCreate, 0x80, EFI_INVALID_PARAMETER},
      {u"\\what?.txt", kCreate, 0, EFI_INVALID_PARAMETER},
      {tooLong, kCreate, 0, EFI_INVALID_PARAMETER},
  };
  for (const auto& [name, mode, attributes, status] : cases) {
    EXPECT_FALSE(Open(name, mode, attributes));
    EXPECT_EQ(opened, status) << ToUtf8(name);
  }

  // A read-only file opens only for reading; a file opened for reading takes no writes.
  FileProtocol* file = Open(u"\\locked.txt", kCreate, kFileReadOnly);
  ASSERT_TRUE(file);
  file->Close(file);
  EXPECT_FALSE(Open(u"\\locked.txt", kReadWrite));
  EXPECT_EQ(opened, EFI_ACCESS_DENIED);
  file = Open(u"\\a.txt", kFileModeRead);
  ASSERT_TRUE(file);
  EXPECT_EQ(Write(file, "x"), EFI_ACCESS_DENIED);
  file->Close(file);

  // On a read-only volume nothing opens for writing.
  volume.SetReadOnly(true);
  EXPECT_FALSE(Open(u"\\a.txt", kReadWrite));
  EXPECT_EQ(opened, EFI_WRITE_PROTECTED);
}

TEST_F(Volumes, DeleteClosesTheHandleAndKeepsWhatCannotGo) {
  volume.WriteFile(u"\\dir\\inner.txt", Text("x"));
  volume.WriteFile(u"\\gone.txt", Text("x"));
  FileProtocol* directory = Open(u"\\dir", kReadWrite);
  ASSERT_TRUE(directory);
  EXPECT_EQ(directory->Delete(directory), EFI_WARN_DELETE_FAILURE);  // Not empty.
  EXPECT_TRUE(volume.Exists(u"\\dir"));

  FileProtocol* file = Open(u"\\gone.txt", kReadWrite);
  FileProtocol* again = Open(u"\\gone.txt", kFileModeRead);
  ASSERT_TRUE(file && again);
  EXPECT_EQ(file->Delete(file), EFI_WARN_DELETE_FAILURE);  // Still open elsewhere.
  file = Open(u"\\gone.txt", kReadWrite);
  again->Close(again);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Delete(file), EFI_SUCCESS);
  EXPECT_FALSE(volume.Exists(u"\\gone.txt"));
}

TEST_F(Volumes, InformationIsTheFilesAndTheVolumesAndAsksForRoom) {
  volume.WriteFile(u"\\cap\\BIOS.CAP", std::vector<uint8_t>(5000, 0xEE));
  FileProtocol* file = Open(u"\\cap\\bios.cap", kReadWrite);
  ASSERT_TRUE(file);
  size_t size = 0;
  EXPECT_EQ(file->GetInfo(file, &kFileInfoGuid, &size, nullptr), EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(size, sizeof(FileInfo) + sizeof(u"BIOS.CAP"));
  std::vector<uint8_t> buffer(size);
  ASSERT_EQ(file->GetInfo(file, &kFileInfoGuid, &size, buffer.data()), EFI_SUCCESS);
  auto info = *ReadAt<FileInfo>(buffer, 0);
  EXPECT_EQ(info.fileSize, 5000u);
  EXPECT_EQ(info.physicalSize, 2u * HostVolume::kClusterSize);
  EXPECT_EQ(info.modificationTime.year, HostMachine::kPowerOnTime.year);
  EXPECT_EQ(String(reinterpret_cast<const char16_t*>(buffer.data() + sizeof(FileInfo))), u"BIOS.CAP");

  // SetInfo truncates and renames.
  info.fileSize = 10;
  WriteAt(MutableBytes(buffer), 0, info);
  const String renamed = u"OLD.CAP";
  buffer.resize(sizeof(FileInfo));
  buffer.insert(buffer.end(), reinterpret_cast<const uint8_t*>(renamed.c_str()),
                reinterpret_cast<const uint8_t*>(renamed.c_str() + renamed.size() + 1));
  info.size = buffer.size();
  WriteAt(MutableBytes(buffer), 0, info);
  ASSERT_EQ(file->SetInfo(file, &kFileInfoGuid, buffer.size(), buffer.data()), EFI_SUCCESS);
  EXPECT_EQ(volume.List(u"\\cap"), std::vector<String>{u"OLD.CAP"});
  EXPECT_EQ(volume.ReadFile(u"\\cap\\OLD.CAP")->size(), 10u);
  info.attribute |= kFileDirectory;
  WriteAt(MutableBytes(buffer), 0, info);
  EXPECT_EQ(file->SetInfo(file, &kFileInfoGuid, buffer.size(), buffer.data()), EFI_ACCESS_DENIED);
  EXPECT_EQ(file->SetInfo(file, &kFileInfoGuid, sizeof(FileInfo) - 1, buffer.data()), EFI_BAD_BUFFER_SIZE);

  size = 0;
  EXPECT_EQ(file->GetInfo(file, &kFileSystemInfoGuid, &size, nullptr), EFI_BUFFER_TOO_SMALL);
  buffer.assign(size, 0);
  ASSERT_EQ(file->GetInfo(file, &kFileSystemInfoGuid, &size, buffer.data()), EFI_SUCCESS);
  const auto system = *ReadAt<FileSystemInfo>(buffer, 0);
  EXPECT_EQ(system.volumeSize, 64u * kMiB);
  EXPECT_EQ(system.freeSpace, system.volumeSize - 3 * HostVolume::kClusterSize);  // Root, directory, file.
  EXPECT_EQ(String(reinterpret_cast<const char16_t*>(buffer.data() + kFileSystemInfoLabelOffset)), u"HOSTDISK");
  const Guid unknown = "4A1D6C3B-2E8F-4B70-9D15-C3A8E26F0B94"_guid;
  EXPECT_EQ(file->GetInfo(file, &unknown, &size, buffer.data()), EFI_UNSUPPORTED);
  file->Close(file);
}

TEST_F(Volumes, AFullVolumeAndInjectedFaultsChangeNothing) {
  HostVolume small({.label = u"SMALL", .capacity = 2 * HostVolume::kClusterSize});
  FileProtocol* smallRoot = nullptr;
  ASSERT_EQ(small.protocol().OpenVolume(&small.protocol(), &smallRoot), EFI_SUCCESS);
  FileProtocol* file = nullptr;
  ASSERT_EQ(smallRoot->Open(smallRoot, &file, u"big.bin", kCreate, 0), EFI_SUCCESS);
  std::vector<uint8_t> big(HostVolume::kClusterSize + 1);
  size_t size = big.size();
  EXPECT_EQ(file->Write(file, &size, big.data()), EFI_VOLUME_FULL);
  EXPECT_EQ(small.ReadFile(u"\\big.bin")->size(), 0u);
  file->Close(file);
  smallRoot->Close(smallRoot);

  file = Open(u"\\log.txt", kCreate);
  ASSERT_TRUE(file);
  firmware.faults().FailNth("Write", 1, EFI_DEVICE_ERROR, u"\\log.txt");
  EXPECT_EQ(Write(file, "lost"), EFI_DEVICE_ERROR);
  EXPECT_EQ(Write(file, "kept"), EFI_SUCCESS);
  file->Close(file);
  EXPECT_EQ(volume.ReadFile(u"\\log.txt"), Text("kept"));
  firmware.faults().FailAll("Open", EFI_NO_MEDIA);
  EXPECT_FALSE(Open(u"\\log.txt", kFileModeRead));
  EXPECT_EQ(opened, EFI_NO_MEDIA);
}

}  // namespace
