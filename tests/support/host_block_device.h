// A Block I/O device of a host firmware life over bytes in memory, on a handle with a device path of its own, which
// it leaves when it goes. A test reads and changes the blocks directly, and swaps or removes the medium. Faults
// (host_faults.h) hit "ReadBlocks", "WriteBlocks" and "FlushBlocks".
#pragma once

#include <vector>

#include "tests/support/host_devices.h"
#include "uefi/block_io.h"

struct BlockDeviceOptions {
  uint32_t blockSize = 512;
  uint64_t blocks = 2048;
  bool readOnly = false;
  bool removable = true;
  // Empty: a path of its own on a storage controller.
  OwnedDevicePath path;
};

class HostBlockDevice {
 public:
  explicit HostBlockDevice(BlockDeviceOptions options = {});
  HostBlockDevice(const HostBlockDevice&) = delete;
  ~HostBlockDevice();

  Handle handle() const { return device_.handle(); }
  const OwnedDevicePath& path() const { return device_.path(); }
  BlockIoProtocol& protocol() { return interface_; }
  MutableBytes bytes() { return data_; }

  // A new medium of the same geometry, with these bytes at its start: the media id changes.
  void ChangeMedia(Bytes content = {});
  void RemoveMedia();

 private:
  struct Interface : BlockIoProtocol {
    HostBlockDevice* owner;
  };
  static HostBlockDevice& Of(BlockIoProtocol* self) { return *static_cast<Interface*>(self)->owner; }

  static Status EFIAPI Reset(BlockIoProtocol* self, Boolean extendedVerification);
  static Status EFIAPI ReadBlocks(BlockIoProtocol* self, uint32_t mediaId, uint64_t lba, size_t size, void* buffer);
  static Status EFIAPI WriteBlocks(BlockIoProtocol* self, uint32_t mediaId, uint64_t lba, size_t size,
                                   const void* buffer);
  static Status EFIAPI FlushBlocks(BlockIoProtocol* self);

  // Checks a transfer as the protocol defines; EFI_SUCCESS when it may go ahead.
  Status Check(uint32_t mediaId, uint64_t lba, size_t size, const void* buffer) const;

  Interface interface_{};
  BlockIoMedia media_{};
  std::vector<uint8_t> data_;
  // Last, so that the device leaves the handle database before its parts go.
  InstalledDevice device_;
};
