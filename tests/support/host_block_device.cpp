/*
 * Acts as a Block I/O device whose medium is a byte vector. The constructor fills in the media
 * record and the function table, then installs the table on a handle with a device path. The
 * static protocol functions find their device through the owner stored behind the table, check the
 * request and copy to or from the vector. Swapping or removing the medium edits the same media
 * record, so holders of the protocol see the change.
 */
#include "tests/support/host_block_device.h"

#include <algorithm>

#include "tests/support/host_devices.h"
#include "tests/support/host_firmware.h"
#include "uefi/system_table.h"

namespace {

constexpr uint64_t kBlockIoRevision = 0x0002'0001;
constexpr uint8_t kStorageController = 0x1F;
constexpr uint8_t kStorageFunction = 2;

// SATA port, port multiplier port (none) and logical unit.
OwnedDevicePath StoragePath() {
  // Ports are tried from 0 up, so a second device made while the first holds port 0 gets the next
  // free one.
  return UnusedDevicePath([](uint8_t port) {
    const uint16_t sata[] = {port, 0xFFFF, 0};
    return std::move(PciPath(kStorageController, kStorageFunction).Append(path_node::kSata, BytesOf(sata)));
  });
}

}  // namespace

HostBlockDevice::HostBlockDevice(BlockDeviceOptions options) : data_(options.blockSize * options.blocks) {
  if (options.blockSize == 0 || options.blocks == 0) Panic("a block device needs blocks");
  media_ = {.mediaId = 1,
            .removableMedia = options.removable,
            .mediaPresent = true,
            .readOnly = options.readOnly,
            .blockSize = options.blockSize,
            .ioAlign = 1,
            .lastBlock = options.blocks - 1,
            .logicalBlocksPerPhysicalBlock = 1};
  interface_ = {{kBlockIoRevision, &media_, Reset, ReadBlocks, WriteBlocks, FlushBlocks}, this};
  // Install takes a void pointer that users read back as a BlockIoProtocol, so it must be given
  // the base and not the derived Interface.
  device_.Install(options.path.empty() ? StoragePath() : std::move(options.path), BlockIoProtocol::kGuid,
                  static_cast<BlockIoProtocol*>(&interface_));
}

HostBlockDevice::~HostBlockDevice() = default;

void HostBlockDevice::ChangeMedia(Bytes content) {
  if (content.size() > data_.size()) Panic("a medium larger than its device");
  std::fill(data_.begin(), data_.end(), 0);
  std::copy(content.begin(), content.end(), data_.begin());
  ++media_.mediaId;
  media_.mediaPresent = true;
}

void HostBlockDevice::RemoveMedia() {
  ++media_.mediaId;
  media_.mediaPresent = false;
}

Status HostBlockDevice::Check(uint32_t mediaId, uint64_t lba, size_t size, const void* buffer) const {
  if (!media_.mediaPresent) return EFI_NO_MEDIA;
  if (mediaId != media_.mediaId) return EFI_MEDIA_CHANGED;
  if (!buffer) return EFI_INVALID_PARAMETER;
  if (size % media_.blockSize) return EFI_BAD_BUFFER_SIZE;
  const uint64_t blocks = size / media_.blockSize;
  // Subtracting from the block count avoids an overflow in lba + blocks. With lastBlock 2047 and
  // lba 2040, 8 blocks fit and 9 are refused.
  if (lba > media_.lastBlock || blocks > media_.lastBlock + 1 - lba) return EFI_INVALID_PARAMETER;
  return EFI_SUCCESS;
}

Status EFIAPI HostBlockDevice::Reset(BlockIoProtocol*, Boolean) { return EFI_SUCCESS; }

Status EFIAPI HostBlockDevice::ReadBlocks(BlockIoProtocol* self, uint32_t mediaId, uint64_t lba, size_t size,
                                          void* buffer) {
  HostBlockDevice& device = Of(self);
  TRY(device.Check(mediaId, lba, size, buffer));
  CheckTplAtMost(Tpl::Callback, "ReadBlocks");
  // Comes after Check, so that a refused call does not use up a fault's count.
  if (auto fault = InjectedFault("ReadBlocks")) return *fault;
  std::copy_n(device.data_.begin() + static_cast<ptrdiff_t>(lba * device.media_.blockSize), size,
              static_cast<uint8_t*>(buffer));
  return EFI_SUCCESS;
}

Status EFIAPI HostBlockDevice::WriteBlocks(BlockIoProtocol* self, uint32_t mediaId, uint64_t lba, size_t size,
                                           const void* buffer) {
  HostBlockDevice& device = Of(self);
  // A present read-only medium refuses before the media id is compared; an absent one is left to
  // Check, which returns EFI_NO_MEDIA.
  if (device.media_.mediaPresent && device.media_.readOnly) return EFI_WRITE_PROTECTED;
  TRY(device.Check(mediaId, lba, size, buffer));
  CheckTplAtMost(Tpl::Callback, "WriteBlocks");
  if (auto fault = InjectedFault("WriteBlocks")) return *fault;
  std::copy_n(static_cast<const uint8_t*>(buffer), size,
              device.data_.begin() + static_cast<ptrdiff_t>(lba * device.media_.blockSize));
  return EFI_SUCCESS;
}

// Writes reach data_ at once, so there is nothing to write out here.
Status EFIAPI HostBlockDevice::FlushBlocks(BlockIoProtocol* self) {
  if (!Of(self).media_.mediaPresent) return EFI_NO_MEDIA;
  CheckTplAtMost(Tpl::Callback, "FlushBlocks");
  if (auto fault = InjectedFault("FlushBlocks")) return *fault;
  return EFI_SUCCESS;
}
