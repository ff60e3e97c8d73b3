// The board's flash chip. QEMU has no such part, so the chip is a raw disk of the state folder: the Block I/O
// device, not a partition, whose first block starts with a firmware image of this board.
#pragma once

#include "board/flash/flash_image.h"
#include "uefi/block_io.h"
#include "uefi/pool.h"

namespace board::flash {

class FlashChip {
 public:
  // The first device that holds this board's image; EFI_NOT_FOUND when none does.
  static Result<FlashChip> Find();
  explicit FlashChip(BlockIoProtocol* device) : device_(device) {}

  // The running firmware's header.
  Result<ImageHeader> Header() const;
  size_t Size() const;
  // Writes the image from the chip's start, `step` bytes at a time, calling `written` after each step.
  template <typename Progress>
  Status Write(Bytes image, size_t step, Progress&& written) {
    for (size_t offset = 0; offset < image.size(); offset += step) {
      TRY(WriteAt(offset, image.subspan(offset, std::min(step, image.size() - offset))));
      written(offset);
    }
    return device_->FlushBlocks(device_);
  }

 private:
  Status WriteAt(size_t offset, Bytes bytes);

  BlockIoProtocol* device_;
};

}  // namespace board::flash
