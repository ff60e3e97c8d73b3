// The PCI I/O protocol, up to its configuration-space access: the only part the setup uses.
#pragma once

#include "uefi/guid.h"
#include "uefi/status.h"

enum class PciIoWidth : uint32_t { Uint8 = 0, Uint16 = 1, Uint32 = 2, Uint64 = 3 };

struct PciIoProtocol {
  static constexpr Guid kGuid = "4CF5B200-68B8-4CA5-9EEC-B23E3F50029A"_guid;

  struct Access {
    Status(EFIAPI* Read)(PciIoProtocol* self, PciIoWidth width, uint64_t offset, size_t count, void* buffer);
    Status(EFIAPI* Write)(PciIoProtocol* self, PciIoWidth width, uint64_t offset, size_t count, void* buffer);
  };
  struct ConfigAccess {
    Status(EFIAPI* Read)(PciIoProtocol* self, PciIoWidth width, uint32_t offset, size_t count, void* buffer);
    Status(EFIAPI* Write)(PciIoProtocol* self, PciIoWidth width, uint32_t offset, size_t count, void* buffer);
  };

  void* pollMem;
  void* pollIo;
  Access mem;
  Access io;
  ConfigAccess pci;
  // The protocol goes on; nothing further is used.
};
static_assert(offsetof(PciIoProtocol, pci) == 48);
