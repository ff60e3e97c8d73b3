// The PCI Root Bridge I/O protocol, up to its configuration-space access: the one part that the setup uses.
#pragma once

#include "uefi/guid.h"
#include "uefi/status.h"

enum class RootBridgeIoWidth : uint32_t { Uint8 = 0, Uint16 = 1, Uint32 = 2, Uint64 = 3 };

struct PciRootBridgeIoProtocol {
  static constexpr Guid kGuid = "2F707EBB-4A1A-11D4-9A38-0090273FC14D"_guid;

  struct Access {
    Status(EFIAPI* Read)(PciRootBridgeIoProtocol* self, RootBridgeIoWidth width, uint64_t address, size_t count,
                         void* buffer);
    Status(EFIAPI* Write)(PciRootBridgeIoProtocol* self, RootBridgeIoWidth width, uint64_t address, size_t count,
                          void* buffer);
  };

  Handle parentHandle;
  void* pollMem;
  void* pollIo;
  Access mem;
  Access io;
  Access pci;
  // The protocol goes on; nothing further is used.
};
static_assert(offsetof(PciRootBridgeIoProtocol, pci) == 56);

// The address that `pci` takes: bus, device and function, then the register in the low byte.
constexpr uint64_t PciRootBridgeAddress(uint8_t bus, uint8_t device, uint8_t function, uint8_t reg) {
  return uint64_t{bus} << 24 | uint64_t{device} << 16 | uint64_t{function} << 8 | reg;
}
