// The Block I/O protocol: a device or partition as an array of blocks.
#pragma once

#include "uefi/guid.h"
#include "uefi/status.h"

struct BlockIoMedia {
  uint32_t mediaId;
  Boolean removableMedia;
  Boolean mediaPresent;
  Boolean logicalPartition;
  Boolean readOnly;
  Boolean writeCaching;
  uint32_t blockSize;
  uint32_t ioAlign;
  uint64_t lastBlock;
  uint64_t lowestAlignedLba;
  uint32_t logicalBlocksPerPhysicalBlock;
  uint32_t optimalTransferLengthGranularity;
};
static_assert(offsetof(BlockIoMedia, lastBlock) == 24);

struct BlockIoProtocol {
  static constexpr Guid kGuid = "964E5B21-6459-11D2-8E39-00A0C969723B"_guid;

  uint64_t revision;
  BlockIoMedia* media;
  Status(EFIAPI* Reset)(BlockIoProtocol* self, Boolean extendedVerification);
  Status(EFIAPI* ReadBlocks)(BlockIoProtocol* self, uint32_t mediaId, uint64_t lba, size_t size, void* buffer);
  Status(EFIAPI* WriteBlocks)(BlockIoProtocol* self, uint32_t mediaId, uint64_t lba, size_t size, const void* buffer);
  Status(EFIAPI* FlushBlocks)(BlockIoProtocol* self);
};
