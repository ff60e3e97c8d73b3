// Files on the Simple File System volumes, named by path: "fs<N>:\dir\name" for volume N of the volume table, or
// "<label>:\dir\name" for the first volume whose label begins with the text before the colon (an '_' stands for a
// blank). The table is read again before every open, so numbers follow the devices as they come and go. Reads stay
// within the file's size; a handle whose integrity words were overwritten is refused by every operation.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "uefi/block_io.h"
#include "uefi/device_path.h"
#include "uefi/file_system.h"

// One volume of the table: the handle that carries Simple File System, and its volume information, which is empty
// when the volume could not be opened.
struct FileVolume {
  Handle handle = nullptr;
  std::vector<uint8_t> info;
  String label;
};

class FileVolumes {
 public:
  // The handles with Simple File System in the firmware's order, each with its volume information.
  void FileRefreshVolumes();

  const std::vector<FileVolume>& List() const { return volumes_; }
  // The volume's number in the table, or -1.
  int64_t IndexOf(Handle handle) const;

 private:
  std::vector<FileVolume> volumes_;
};

enum class SeekFrom { Start, Current, End };

// An open file. It closes its EFI file when it goes; only `FileClose` refuses a damaged one without touching it.
class FileHandle {
 public:
  static constexpr uint32_t kLeadingWord = 0x4B4D4641;   // "AFMK" in memory
  static constexpr uint32_t kTrailingWord = 0x444D5A56;  // "VZMD" in memory

  FileHandle() = default;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle();

  bool Intact() const { return leading_ == kLeadingWord && trailing_ == kTrailingWord; }

 private:
  friend Result<std::unique_ptr<FileHandle>> FileOpen(FileVolumes& volumes, std::string_view path, uint64_t mode);
  friend Result<size_t> FileRead(FileHandle& handle, MutableBytes buffer);
  friend Status FileSeek(FileHandle& handle, int64_t offset, SeekFrom from);
  friend uint64_t FileGetSize(const FileHandle& handle);
  friend Status FileClose(std::unique_ptr<FileHandle> handle);

  Status Open(uint64_t mode);

  // First, so that damage from before the handle reaches it first.
  uint32_t leading_ = kLeadingWord;
  OwnedDevicePath path_;
  Handle volume_ = nullptr;
  String name_;
  uint64_t position_ = 0;
  uint64_t size_ = 0;
  uint64_t reportedSize_ = 0;
  FileProtocol* file_ = nullptr;
  std::vector<uint8_t> systemInfo_;
  std::vector<uint8_t> fileInfo_;
  const BlockIoMedia* media_ = nullptr;
  uint32_t trailing_ = kTrailingWord;
};

// Opens the file at `path` with an EFI open mode (kFileModeRead, ...). EFI_NOT_FOUND for a path that names no volume
// or file, the file system's error otherwise.
Result<std::unique_ptr<FileHandle>> FileOpen(FileVolumes& volumes, std::string_view path, uint64_t mode);
// Fills the whole buffer from the current position and returns what the file system read. EFI_END_OF_FILE, with
// nothing read, when the file ends before the buffer does.
Result<size_t> FileRead(FileHandle& handle, MutableBytes buffer);
// EFI_NOT_FOUND for a position past the end; from the end, only an offset of 0 (EFI_UNSUPPORTED otherwise).
Status FileSeek(FileHandle& handle, int64_t offset, SeekFrom from);
// 0 for a damaged handle.
uint64_t FileGetSize(const FileHandle& handle);
// EFI_INVALID_PARAMETER for a damaged handle, which is let go without being touched.
Status FileClose(std::unique_ptr<FileHandle> handle);
