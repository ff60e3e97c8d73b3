#include "board/flash/flash_chip.h"

#include "uefi/bytes.h"
#include "uefi/handles.h"

namespace board::flash {

Result<FlashChip> FlashChip::Find() {
  for (const Handle handle : HandlesWith(BlockIoProtocol::kGuid)) {
    auto* device = ProtocolOn<BlockIoProtocol>(handle);
    if (!device || !device->media || device->media->logicalPartition || !device->media->mediaPresent) continue;
    FlashChip chip(device);
    if (chip.Size() == kChipSize && chip.Header()) return chip;
  }
  return EFI_NOT_FOUND;
}

size_t FlashChip::Size() const {
  const BlockIoMedia& media = *device_->media;
  return static_cast<size_t>((media.lastBlock + 1) * media.blockSize);
}

Result<ImageHeader> FlashChip::Header() const {
  auto block = TRY(PoolBuffer::Allocate(device_->media->blockSize));
  if (block.size() < sizeof(ImageHeader)) return EFI_UNSUPPORTED;
  TRY(device_->ReadBlocks(device_, device_->media->mediaId, 0, block.size(), block.data()));
  // The header names the whole chip; it is checked against the chip's size, not the one block read.
  return CheckImageHeader(*ReadAt<ImageHeader>(block, 0), Size());
}

Status FlashChip::WriteAt(size_t offset, Bytes bytes) {
  const uint32_t blockSize = device_->media->blockSize;
  if (offset % blockSize != 0 || bytes.size() % blockSize != 0) return EFI_BAD_BUFFER_SIZE;
  return device_->WriteBlocks(device_, device_->media->mediaId, offset / blockSize, bytes.size(), bytes.data());
}

}  // namespace board::flash
