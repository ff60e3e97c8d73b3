// The Simple Network protocol of a NIC: the raw frame interface under the managed network stack. Only the members
// that a driver sitting between the stack and the NIC wraps are typed; the rest are kept as they are.
#pragma once

#include <cstddef>

#include "uefi/mnp.h"

// Bits of the interrupt status that `GetStatus` reports.
inline constexpr uint32_t kSnpReceiveInterrupt = 0x01;
inline constexpr uint32_t kSnpTransmitInterrupt = 0x02;

struct SimpleNetworkProtocol {
  static constexpr Guid kGuid = "A19832B9-AC25-11D3-9A2D-0090273FC14D"_guid;

  // Reports and clears the interrupt status, and hands back one transmitted buffer (or null) in `transmitted`.
  using GetStatusFunction = Status(EFIAPI*)(SimpleNetworkProtocol* self, uint32_t* interruptStatus, void** transmitted);
  // Sends `buffer`; with a `headerSize` the NIC fills in the media header from the three addresses' arguments.
  // The buffer stays the NIC's until `GetStatus` hands it back.
  using TransmitFunction = Status(EFIAPI*)(SimpleNetworkProtocol* self, size_t headerSize, size_t bufferSize,
                                           void* buffer, const HardwareAddress* source,
                                           const HardwareAddress* destination, const uint16_t* protocol);
  // Copies one received frame into `buffer`: EFI_NOT_READY when none waits, EFI_BUFFER_TOO_SMALL with the size
  // needed. The ethertype comes back in host order.
  using ReceiveFunction = Status(EFIAPI*)(SimpleNetworkProtocol* self, size_t* headerSize, size_t* bufferSize,
                                          void* buffer, HardwareAddress* source, HardwareAddress* destination,
                                          uint16_t* protocol);

  uint64_t revision;
  void* Start;
  void* Stop;
  void* Initialize;
  void* Reset;
  void* Shutdown;
  void* ReceiveFilters;
  void* StationAddress;
  void* Statistics;
  void* MCastIpToMac;
  void* NvData;
  GetStatusFunction GetStatus;
  TransmitFunction Transmit;
  ReceiveFunction Receive;
  EventHandle waitForPacket;
  SimpleNetworkMode* mode;
};
static_assert(offsetof(SimpleNetworkProtocol, GetStatus) == 88 && offsetof(SimpleNetworkProtocol, Receive) == 104 &&
              offsetof(SimpleNetworkProtocol, mode) == 120);
