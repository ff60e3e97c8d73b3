// Block devices: transfers, their checks, and media that change.
#include <gtest/gtest.h>

#include "tests/support/host_block_device.h"
#include "tests/support/host_firmware.h"

namespace {

// The firmware member comes first, so it is built before the device and destroyed after it.
class BlockDevices : public testing::Test {
 protected:
  HostFirmware firmware;
  HostBlockDevice device{{.blockSize = 512, .blocks = 8}};
  BlockIoProtocol& io = device.protocol();
};

TEST_F(BlockDevices, ReadsAndWritesWholeBlocks) {
  EXPECT_EQ(io.media->lastBlock, 7u);
  std::vector<uint8_t> blocks(1024, 0xA5);
  // Two blocks from block 6 fill the device to its end: bytes 3072 to 4095 of 4096. Byte 3071, the
  // last of block 5, has to stay zero.
  ASSERT_EQ(io.WriteBlocks(&io, io.media->mediaId, 6, blocks.size(), blocks.data()), EFI_SUCCESS);
  EXPECT_EQ(device.bytes()[6 * 512], 0xA5);
  EXPECT_EQ(device.bytes()[6 * 512 - 1], 0);

  device.bytes()[0] = 0x42;
  std::vector<uint8_t> read(512);
  ASSERT_EQ(io.ReadBlocks(&io, io.media->mediaId, 0, read.size(), read.data()), EFI_SUCCESS);
  EXPECT_EQ(read[0], 0x42);
  EXPECT_EQ(io.FlushBlocks(&io), EFI_SUCCESS);
  // The block number is checked even when the size is zero: 8 is one past the last block.
  EXPECT_EQ(io.ReadBlocks(&io, io.media->mediaId, 8, 0, read.data()), EFI_INVALID_PARAMETER);  // Past the end.
}

TEST_F(BlockDevices, RefusesWhatTheProtocolRefuses) {
  std::vector<uint8_t> buffer(1024);
  // Kept as a copy on purpose: after ChangeMedia this is the stale id, while io.media->mediaId
  // gives the current one.
  const uint32_t media = io.media->mediaId;
  const struct {
    uint32_t media;
    uint64_t lba;
    size_t size;
    Status status;
  } cases[] = {
      {media + 1, 0, 512, EFI_MEDIA_CHANGED},
      {media, 0, 100, EFI_BAD_BUFFER_SIZE},
      {media, 7, 1024, EFI_INVALID_PARAMETER},
      {media, UINT64_MAX, 512, EFI_INVALID_PARAMETER},
  };
  // 100 is no multiple of 512, two blocks from block 7 would end at 9 of 8, and UINT64_MAX plus
  // one block wraps to 0, which a plain sum would let through.
  for (const auto& [id, lba, size, status] : cases) {
    EXPECT_EQ(io.ReadBlocks(&io, id, lba, size, buffer.data()), status) << lba << " " << size;
    EXPECT_EQ(io.WriteBlocks(&io, id, lba, size, buffer.data()), status) << lba << " " << size;
  }

  firmware.faults().FailNth("ReadBlocks", 1, EFI_DEVICE_ERROR);
  EXPECT_EQ(io.ReadBlocks(&io, media, 0, 512, buffer.data()), EFI_DEVICE_ERROR);

  // The new medium is given as a single byte, yet a whole 512-byte block can be read from it.
  device.ChangeMedia(std::vector<uint8_t>{7});
  EXPECT_EQ(io.ReadBlocks(&io, media, 0, 512, buffer.data()), EFI_MEDIA_CHANGED);
  ASSERT_EQ(io.ReadBlocks(&io, io.media->mediaId, 0, 512, buffer.data()), EFI_SUCCESS);
  EXPECT_EQ(buffer[0], 7);
  device.RemoveMedia();
  EXPECT_EQ(io.ReadBlocks(&io, io.media->mediaId, 0, 512, buffer.data()), EFI_NO_MEDIA);

  HostBlockDevice readOnly({.readOnly = true});
  BlockIoProtocol& locked = readOnly.protocol();
  EXPECT_EQ(locked.WriteBlocks(&locked, locked.media->mediaId, 0, 512, buffer.data()), EFI_WRITE_PROTECTED);
  EXPECT_NE(readOnly.path(), device.path());
}

}  // namespace
