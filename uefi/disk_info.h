// The Disk Info protocol: what a disk's controller knows of it, here only the channel and device it sits on.
#pragma once

#include "uefi/guid.h"
#include "uefi/status.h"

struct DiskInfoProtocol {
  static constexpr Guid kGuid = "D432A67F-14DC-484B-B3BB-3F0291849327"_guid;

  Guid interface;  // the kind of controller
  Status(EFIAPI* Inquiry)(DiskInfoProtocol* self, void* data, uint32_t* size);
  Status(EFIAPI* Identify)(DiskInfoProtocol* self, void* data, uint32_t* size);
  Status(EFIAPI* SenseData)(DiskInfoProtocol* self, void* data, uint32_t* size, uint8_t* count);
  Status(EFIAPI* WhichIde)(DiskInfoProtocol* self, uint32_t* channel, uint32_t* device);
};
static_assert(sizeof(DiskInfoProtocol) == 48);
