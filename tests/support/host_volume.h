// A Simple File System volume of a host firmware life over a tree of files in memory, on a handle with a device path,
// shaped like a FAT drive: names compare without regard to case, directories other than the root list "." and ".."
// first, and space goes in clusters. The test builds the tree and reads it back directly; the volume installs itself
// when made and leaves the handle database when it goes (before the firmware). Faults (host_faults.h) hit
// "OpenVolume", "Open", "Read", "Write", "Delete", "Flush", "GetInfo" and "SetInfo", whose subject is the path of the
// file from the root ("\EFI\BOOT").
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "tests/support/host_devices.h"
#include "uefi/file_system.h"

struct VolumeOptions {
  String label = u"HOSTDISK";
  bool readOnly = false;
  uint64_t capacity = 64 * kMiB;
  // Empty: the volume has the path of a USB drive of its own.
  OwnedDevicePath path;
};

class HostVolume {
 public:
  static constexpr uint32_t kClusterSize = 4 * kKiB;

  explicit HostVolume(VolumeOptions options = {});
  HostVolume(const HostVolume&) = delete;
  ~HostVolume();

  Handle handle() const { return device_.handle(); }
  const OwnedDevicePath& path() const { return device_.path(); }
  SimpleFileSystemProtocol& protocol() { return interface_; }

  // Paths are absolute, with back slashes; the directories on the way are made.
  void WriteFile(StringView path, Bytes data);
  void MakeDirectory(StringView path);
  std::optional<std::vector<uint8_t>> ReadFile(StringView path) const;
  bool Exists(StringView path) const;
  // The names in a directory, in creation order.
  std::vector<String> List(StringView path) const;
  // File handles that were opened and not closed.
  size_t openFiles() const { return open_.size(); }
  const String& label() const { return label_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

 private:
  struct Node;
  struct OpenFile;
  struct Interface : SimpleFileSystemProtocol {
    HostVolume* owner;
  };
  friend struct HostVolumeThunks;

  std::shared_ptr<Node> Find(StringView path) const;
  std::shared_ptr<Node> Make(StringView path, bool directory);
  FileProtocol* Track(std::shared_ptr<Node> node, bool writable);
  void Forget(OpenFile& file);
  std::vector<uint8_t> FileInfoOf(const Node& node, StringView name) const;
  std::vector<uint8_t> SystemInfo() const;
  uint64_t Used() const;
  bool Fits(uint64_t more) const;

  Interface interface_{};
  String label_;
  bool readOnly_;
  uint64_t capacity_;
  std::shared_ptr<Node> root_;
  std::vector<std::unique_ptr<OpenFile>> open_;
  // Last, so that the device leaves the handle database before its parts go.
  InstalledDevice device_;
};
