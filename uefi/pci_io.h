// The PCI I/O protocol, up to where the device says where it sits: its configuration-space access and its location
// are the only parts the setup uses.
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
  void* copyMem;
  void* map;
  void* unmap;
  void* allocateBuffer;
  void* freeBuffer;
  void* flush;
  Status(EFIAPI* GetLocation)(PciIoProtocol* self, size_t* segment, size_t* bus, size_t* device, size_t* function);
  // The protocol goes on; nothing further is used.
};
static_assert(offsetof(PciIoProtocol, pci) == 48);
static_assert(offsetof(PciIoProtocol, GetLocation) == 112);
