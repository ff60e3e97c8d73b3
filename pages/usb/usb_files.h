// Files on USB flash drives, for the features that save to them or read from them (screenshots, user profiles, the
// firmware update). One list names every Simple File System volume "fs<N>:\", with N its place in the firmware's
// order, and tells which of them are USB drives; paths are "fs<N>:\dir\name". Each user scans the list again before
// it works and frees it afterwards, so that the numbers follow the drives as they come and go.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "uefi/base.h"
#include "uefi/file_system.h"
#include "uefi/pool.h"

// The file modes that the helpers open with.
inline constexpr uint64_t kUsbOpenRead = kFileModeRead;
inline constexpr uint64_t kUsbOpenCreate = kFileModeCreate | kFileModeRead | kFileModeWrite;

// Closes the file it holds.
struct UsbFileCloser {
  void operator()(FileProtocol* file) const { file->Close(file); }
};
using UsbFile = std::unique_ptr<FileProtocol, UsbFileCloser>;

struct UsbFsList {
  std::vector<Handle> handles;
  // By file system: a USB drive.
  std::vector<bool> usbFlags;
  // "fs<N>:\" and, when the volume's size can be read, "fs<N>:\ [<MiB> MB]", by file system.
  std::vector<String> names;
  std::vector<String> labels;
  // By USB drive: its file system's number, its name, and "fs<ordinal>:\ [USB <MiB> MB]" with its place among the
  // USB drives.
  std::vector<size_t> usbMap;
  std::vector<String> usbNames;
  std::vector<String> usbLabels;

  size_t FsCount() const { return handles.size(); }
  size_t UsbCount() const { return usbMap.size(); }
};

struct UsbDirEntry {
  String name;
  bool directory = false;
  // 0 for a directory.
  uint64_t size = 0;
  Time modified{};
};
// The entries in the file system's order.
using UsbDirListing = std::vector<UsbDirEntry>;

class UsbFiles {
 public:
  // `agent` is the image handle of the driver that opens the volumes.
  explicit UsbFiles(Handle agent) : agent_(agent) {}
  UsbFiles(const UsbFiles&) = delete;

  // Builds the list anew. EFI_UNSUPPORTED when there is no file system at all; with file systems but no USB drive
  // it succeeds with a USB count of 0.
  Status UsbFsListScan();
  void UsbFsListFree() { list_ = {}; }
  const UsbFsList& List() const { return list_; }

  // The file at the path, opened with the mode; null when the path names no volume of the list or the file system
  // refuses. A file opened for reading starts at position 0.
  UsbFile UsbFileOpen(StringView path, uint64_t mode) const;
  // The directory's directories, and its files whose names contain either filter; "." is left out. None when the
  // list is empty or the directory cannot be opened.
  std::optional<UsbDirListing> UsbDirList(StringView directory, StringView filter, StringView otherFilter) const;

 private:
  bool UsbFsListCollect();

  Handle agent_;
  UsbFsList list_;
};

// The whole file from its start, in a new buffer. EFI_OUT_OF_RESOURCES when it does not fit in memory; the file
// system's error, or EFI_END_OF_FILE when it gives fewer bytes than the file holds.
Result<PoolBuffer> UsbFileReadAll(FileProtocol& file, size_t infoSizeHint = 0);
// Writes the bytes from position 0 and gives how many were written. A write that stores fewer bytes than asked
// fails with EFI_VOLUME_FULL, so that no caller takes a cut file for a whole one. A longer file keeps its tail.
Result<size_t> UsbFileWrite(FileProtocol& file, Bytes data);

// The file's information record: its size, times and attributes.
Result<FileInfo> UsbFileInfo(FileProtocol& file);
// Gives the open file the name `name` (no path) in its directory; the file system refuses a name that is taken.
Status UsbFileRename(FileProtocol& file, StringView name);

// The volume number of a path "fs<N>:..."; all ones when it has more digits than 64 bits hold.
uint64_t UsbFsIndexFromPath(StringView path);
// Removes every leading and trailing `c`.
void StrTrimChar(String& text, char16_t c);
