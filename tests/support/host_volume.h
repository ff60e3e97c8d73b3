// A Simple File System volume of a host firmware life over a tree in memory, on a handle with a device path. Names
// compare without regard to case, and directories other than the root list "." and "..", as on a FAT volume.
// The test builds and reads the tree directly and injects write failures.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "uefi/device_path.h"
#include "uefi/file_system.h"

struct VolumeOptions {
  String label = u"HOSTDISK";
  bool readOnly = false;
  uint64_t capacity = 64 * kMiB;
  // Empty: the firmware gives the volume a path of its own.
  OwnedDevicePath path;
};

class HostVolume {
 public:
  static constexpr uint32_t kClusterSize = 4 * kKiB;

  HostVolume(VolumeOptions options, OwnedDevicePath path);
  HostVolume(const HostVolume&) = delete;
  ~HostVolume();

  Handle handle() const { return handle_; }
  const OwnedDevicePath& path() const { return path_; }

  // Paths are absolute, with back slashes; missing directories are made on the way.
  void WriteFile(StringView path, Bytes data);
  void MakeDirectory(StringView path);
  std::optional<std::vector<uint8_t>> ReadFile(StringView path) const;
  bool Exists(StringView path) const;
  // The names in a directory, in creation order.
  std::vector<String> List(StringView path) const;
  size_t openFiles() const { return open_.size(); }
  const String& label() const { return label_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

  // The `n`th Write from now (1 is the next) fails with `status` and writes nothing; or every one does.
  void FailNthWrite(size_t n, Status status = EFI_DEVICE_ERROR);
  void FailAllWrites(Status status = EFI_DEVICE_ERROR);
  void ClearFaults();

 private:
  struct Node;
  struct OpenFile;
  friend struct HostVolumeThunks;

  std::shared_ptr<Node> Walk(StringView path, bool make, bool directory) const;
  Status Open(OpenFile& from, FileProtocol** file, const char16_t* name, uint64_t mode, uint64_t attributes);
  FileProtocol* Track(std::shared_ptr<Node> node, bool writable);
  Status Close(OpenFile& file);
  Status Delete(OpenFile& file);
  Status Read(OpenFile& file, size_t* size, void* buffer);
  Status Write(OpenFile& file, size_t* size, const void* buffer);
  Status SetPosition(OpenFile& file, uint64_t position);
  Status GetInfo(OpenFile& file, const Guid* type, size_t* size, void* buffer) const;
  Status SetInfo(OpenFile& file, const Guid* type, size_t size, const void* buffer);
  std::vector<uint8_t> FileInfoOf(const Node& node, StringView name) const;
  uint64_t Used() const;
  Time Now() const;

  struct Binding {
    SimpleFileSystemProtocol protocol;
    HostVolume* owner;
  };

  Binding binding_{};
  String label_;
  bool readOnly_;
  uint64_t capacity_;
  std::shared_ptr<Node> root_;
  std::vector<std::unique_ptr<OpenFile>> open_;
  OwnedDevicePath path_;
  Handle handle_ = nullptr;
  size_t writes_ = 0;
  std::optional<std::pair<size_t, Status>> failingWrite_;
  std::optional<Status> failingWrites_;
};
